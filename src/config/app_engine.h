// The app configuration "AppConfigs": an INI text among the built-in resources (Resources/ of
// the install tree) merged over built-in defaults, loaded on first use and kept.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace KavelEngine {

class EngineConfigs {
 public:
  using Section = std::map<std::string, std::string, std::less<>>;

  // Parses INI text (sections, key = value, ";" or "#" comment lines) over what is held; a later
  // key replaces an earlier one. False with `error` ("line N: ...") on a malformed line, and
  // nothing of the text is merged.
  bool Merge(std::string_view text, std::string* error = nullptr);
  // The value, or nullopt; with `throwError` a missing section or key throws.
  std::optional<std::string> GetConfig(std::string_view section, std::string_view key, bool throwError = false) const;
  const std::map<std::string, Section, std::less<>>& GetSections() const { return sections_; }
  std::string ToIniString() const;

 private:
  std::map<std::string, Section, std::less<>> sections_;
};

enum class VedereDefaultConfigs { AssetBundleExt = 0, ProductRelPath = 1, AssetBundleBuildRelPath = 2, StreamingBundlesFolderName = 3 };

class AppEngine {
 public:
  static const char* const DefaultEngineConfigs;

  // Empty when the section or the key is missing; never fails.
  static std::string GetConfig(std::string_view section, std::string_view key);
  static std::string GetConfig(VedereDefaultConfigs key);
  static const EngineConfigs& PreloadConfigs(bool forceReload = false);
  // Merges INI text over the loaded configuration: the program's deployment values, such as the
  // embedded content server's [Update] CDN_HOST. False with `error` and nothing merged on bad text.
  static bool MergeOverride(std::string_view text, std::string* error = nullptr);
  // Forgets the loaded configuration (tests).
  static void ResetForTests();
};

}  // namespace KavelEngine
