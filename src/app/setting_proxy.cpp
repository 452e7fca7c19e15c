#include "src/app/setting_proxy.h"

#include "engine/audio/audio_types.h"
#include "engine/core/prefs.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_languageConfig.h"
#include "src/core/language_extends.h"

namespace app {

SystemLanguage SettingProxy::LanguageOfIndex(std::int32_t index) {
  switch (index) {
    case 1: return SystemLanguage::English;
    case 2: return SystemLanguage::German;
    case 3: return SystemLanguage::French;
    case 4: return SystemLanguage::Spanish;
    case 5: return SystemLanguage::Portuguese;
    default: return SystemLanguage::Other;
  }
}

std::int32_t SettingProxy::IndexOfLanguage(SystemLanguage language) {
  for (std::int32_t i = 1; i <= 5; ++i)
    if (LanguageOfIndex(i) == language) return i;
  return 0;
}

namespace {

bool StoredSwitch(const char* key, bool fallback) {
  if (!engine::Prefs::IsOpen() || !engine::Prefs::HasKey(key)) return fallback;
  return engine::Prefs::GetInt(key, 1) != 0;
}

void StoreSwitch(const char* key, bool on) {
  if (engine::Prefs::IsOpen()) engine::Prefs::SetInt(key, on ? 1 : 0);
}

}  // namespace

SettingProxy::SettingProxy() {
  isMusic_ = StoredSwitch(kMusicKey, true);
  isSound_ = StoredSwitch(kSoundKey, true);
  // Both mutes apply at once, stored or not.
  engine::audio::AudioTypes::SetMute(kMusicAudioType, !isMusic_);
  engine::audio::AudioTypes::SetMute(kSoundAudioType, !isSound_);
  isBuildTimes_ = StoredSwitch(kBuildTimesKey, true);
  if (engine::Prefs::IsOpen() && engine::Prefs::HasKey(kLanguageKey)) {
    SetLanguageIndex(engine::Prefs::GetInt(kLanguageKey, 1));
    return;
  }
  // First run: English, stored at once, unless the device's language has a row.
  SetLanguageIndex(1);
  const std::int32_t device = IndexOfLanguage(DeviceLanguage());
  if (device > 0 && Bellmeadow::Config::ConfigManager::Exists()) {
    auto row = Bellmeadow::Config::ConfigManager::Instance()->Find<Bellmeadow::Config::Bm_game_languageConfig>(
        [device](const Bellmeadow::Config::Bm_game_languageConfig& r) { return r.indexId == device; });
    if (row) SetLanguageIndex(device);
  }
}

void SettingProxy::SetLanguageIndex(std::int32_t index) {
  languageIndex_ = index;
  language_ = LanguageOfIndex(index);
  if (engine::Prefs::IsOpen()) engine::Prefs::SetInt(kLanguageKey, index);
}

void SettingProxy::SetIsMusic(bool on) {
  StoreSwitch(kMusicKey, on);
  isMusic_ = on;
  engine::audio::AudioTypes::SetMute(kMusicAudioType, !on);
}

void SettingProxy::SetIsSound(bool on) {
  StoreSwitch(kSoundKey, on);
  isSound_ = on;
  engine::audio::AudioTypes::SetMute(kSoundAudioType, !on);
}

void SettingProxy::SetIsBuildTimes(bool on) {
  StoreSwitch(kBuildTimesKey, on);
  isBuildTimes_ = on;
}

void SettingProxy::Install() {
  LanguageExtends::SetLanguageSource([] { return SettingProxy::Instance().LanguageIndex(); });
  Bellmeadow::Config::ConfigManager::SetLanguageIndexSource([] { return SettingProxy::Instance().LanguageIndex(); });
}

}  // namespace app
