/*
 * Keeps the language index and its language value as a pair that changes together. The index comes
 * from the stored preference if there is one, else from the device's language when the
 * configuration has a row for it, else it is 1. The building-timer switch is not held here but
 * read from the preferences on each call.
 */
#include "src/app/setting_proxy.h"

#include "engine/core/prefs.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_languageConfig.h"
#include "src/core/language_extends.h"
#include "src/core/messenger.h"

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
  // Inverts LanguageOfIndex by trying its indexes, so the mapping is written only once. Spanish
  // gives 4; a language outside the five gives 0.
  for (std::int32_t i = 1; i <= 5; ++i)
    if (LanguageOfIndex(i) == language) return i;
  return 0;
}

SettingProxy::SettingProxy() {
  if (engine::Prefs::IsOpen() && engine::Prefs::HasKey(kLanguageKey)) {
    languageIndex_ = engine::Prefs::GetInt(kLanguageKey, 1);
  } else {
    languageIndex_ = 1;
    std::int32_t device = IndexOfLanguage(DeviceLanguage());
    // Exists() is asked first so that Instance() is used only when there is a manager. The index
    // chosen here is not written to the preferences.
    if (device > 0 && Bellmeadow::Config::ConfigManager::Exists()) {
      auto row = Bellmeadow::Config::ConfigManager::Instance()->Find<Bellmeadow::Config::Bm_game_languageConfig>(
          [device](const Bellmeadow::Config::Bm_game_languageConfig& r) { return r.indexId == device; });
      if (row) languageIndex_ = device;
    }
  }
  language_ = LanguageOfIndex(languageIndex_);
}

void SettingProxy::SetLanguageIndex(std::int32_t index) {
  languageIndex_ = index;
  language_ = LanguageOfIndex(index);
  // With the preferences closed, the choice lasts only as long as this object.
  if (engine::Prefs::IsOpen()) engine::Prefs::SetInt(kLanguageKey, index);
}

bool SettingProxy::IsBuildTimes() const {
  return !engine::Prefs::IsOpen() || engine::Prefs::GetInt(kBuildTimesKey, 1) != 0;
}

void SettingProxy::SetBuildTimes(bool on) {
  if (engine::Prefs::IsOpen()) engine::Prefs::SetInt(kBuildTimesKey, on ? 1 : 0);
  // Sent after the value is stored, so a listener that calls IsBuildTimes reads the new one. It
  // goes out even when nothing changed.
  Messenger::Broadcast(kChangeBuildTimes);
}

void SettingProxy::Install() {
  LanguageExtends::SetLanguageSource([] { return SettingProxy::Instance().LanguageIndex(); });
  Bellmeadow::Config::ConfigManager::SetLanguageIndexSource([] { return SettingProxy::Instance().LanguageIndex(); });
}

}  // namespace app
