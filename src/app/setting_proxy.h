// The player's device-local settings, kept in the preferences: music and sound on or off
// ("MUSIC", "SOUND": each write also mutes or unmutes its audio type), the countdowns over
// buildings under construction ("BUILDTIMES"), and the language index (1 English, 2 German,
// 3 French, 4 Spanish, 5 Portuguese) under "LANGUAGE" with the device language value that goes
// with it. A stored integer other than 0 reads as on; a missing key as on. Install() points the
// text lookup and the translated-sprite names at the language.
#pragma once

#include <cstdint>

#include "src/core/proxy.h"

namespace app {

// The device's language values of the five game languages; 0 stands for any other.
enum class SystemLanguage : std::int32_t { Other = 0, English = 10, French = 14, German = 15, Portuguese = 28, Spanish = 34 };

class SettingProxy : public Proxy<SettingProxy> {
 public:
  static constexpr const char* kLanguageKey = "LANGUAGE";
  static constexpr const char* kMusicKey = "MUSIC";
  static constexpr const char* kSoundKey = "SOUND";
  static constexpr const char* kBuildTimesKey = "BUILDTIMES";
  // The audio types the two switches mute.
  static constexpr int kMusicAudioType = 1, kSoundAudioType = 2;
  // The settings events (the windows broadcast them; the setters do not).
  static constexpr const char* CHANGE_BUILDTIMES = "CHANGE_BUILDTIMES";
  static constexpr const char* EDIT_HEAD_ICON = "EDIT_HEAD_ICON";
  static constexpr const char* EDIT_TOWN_NAME = "EDIT_TOWN_NAME";
  static constexpr const char* CHANGE_LANGUAGE = "CHANGE_LANGUAGE";
  SettingProxy();

  bool IsMusic() const { return isMusic_; }
  void SetIsMusic(bool on);
  bool IsSound() const { return isSound_; }
  void SetIsSound(bool on);
  bool IsBuildTimes() const { return isBuildTimes_; }
  void SetIsBuildTimes(bool on);

  std::int32_t LanguageIndex() const { return languageIndex_; }
  void SetLanguageIndex(std::int32_t index);
  SystemLanguage language() const { return language_; }

  // The device's own language. Our engine's device profile names none, so the game's default
  // (English) is taken unless a stored choice exists.
  static SystemLanguage DeviceLanguage() { return SystemLanguage::Other; }
  static SystemLanguage LanguageOfIndex(std::int32_t index);
  static std::int32_t IndexOfLanguage(SystemLanguage language);

  // Makes the table texts and LanguageExtends read this setting at every call.
  static void Install();

 private:
  bool isMusic_ = true, isSound_ = true, isBuildTimes_ = true;
  std::int32_t languageIndex_ = 1;
  SystemLanguage language_ = SystemLanguage::English;
};

// The event a language step broadcasts, with the new index.
struct SettingEvent {
  static constexpr const char* LanguageChanged = "settingevent_language";
};

}  // namespace app
