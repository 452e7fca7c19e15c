// The player's language setting: the language index (1 English, 2 German, 3 French, 4 Spanish,
// 5 Portuguese) kept in the preferences under "LANGUAGE", and the device language value that
// goes with it. Install() points the text lookup and the translated-sprite names at it.
#pragma once

#include <cstdint>

#include "src/core/proxy.h"

namespace app {

// The device's language values of the five game languages; 0 stands for any other.
enum class SystemLanguage : std::int32_t { Other = 0, English = 10, French = 14, German = 15, Portuguese = 28, Spanish = 34 };

class SettingProxy : public Proxy<SettingProxy> {
 public:
  static constexpr const char* kLanguageKey = "LANGUAGE";
  static constexpr const char* kBuildTimesKey = "BUILD_TIMES";
  static constexpr const char* kChangeBuildTimes = "CHANGE_BUILDTIMES";
  SettingProxy();

  std::int32_t LanguageIndex() const { return languageIndex_; }
  void SetLanguageIndex(std::int32_t index);
  SystemLanguage language() const { return language_; }

  // Whether building countdowns show their timers over the map (on by default), kept in the
  // preferences; a change is broadcast as "CHANGE_BUILDTIMES".
  bool IsBuildTimes() const;
  void SetBuildTimes(bool on);

  // The device's own language. Our engine's device profile names none, so the game's default
  // (English) is taken unless a stored choice exists.
  static SystemLanguage DeviceLanguage() { return SystemLanguage::Other; }
  static SystemLanguage LanguageOfIndex(std::int32_t index);
  static std::int32_t IndexOfLanguage(SystemLanguage language);

  // Makes the table texts and LanguageExtends read this setting at every call.
  static void Install();

 private:
  std::int32_t languageIndex_ = 1;
  SystemLanguage language_ = SystemLanguage::English;
};

}  // namespace app
