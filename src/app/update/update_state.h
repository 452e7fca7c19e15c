// The update-state file "versionInfoConfig.json" in the download folder: which resource version
// the installed package shipped, which one the downloaded files match, and whether an update is
// under way. It is the only memory of an interrupted update, so it is always written whole
// (temporary file and rename): a reader sees the old record or the new one, never a part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

enum class EnumUpdateState { UpdateEnd = 0, InUpdate = 1, FirstInstallation = 2 };

struct LocalVersionInfo {
  std::optional<std::string> initResourceVersion;
  bool initSmallPackage = false;
  std::optional<std::string> curResourceVersion;
  EnumUpdateState curUpdateState = EnumUpdateState::UpdateEnd;
  bool operator==(const LocalVersionInfo&) const = default;
};

// {"initResourceVersion":..,"initSmallPackage":..,"curResourceVersion":..,"curUpdateState":..}
std::string FormatUpdateState(const LocalVersionInfo& record);
// A text that is not such an object (wrong types, a state outside 0..2) is an error; absent keys
// keep the new-record values.
std::optional<LocalVersionInfo> ParseUpdateState(std::string_view text, std::string* error = nullptr);

// One loaded record per process, bound to a file path.
class UpdateStateManager {
 public:
  static constexpr std::string_view kFileName = "versionInfoConfig.json";

  // Binds the record to `folder`/versionInfoConfig.json and loads it. A damaged file is logged
  // and read as a new record, which makes the package-change check start afresh.
  static void Open(const std::string& folder);
  static bool IsOpen();
  static const std::string& Path();
  static const LocalVersionInfo& Instance();

  static std::optional<std::string> InitResourceVersion() { return Instance().initResourceVersion; }
  static void SetInitResourceVersion(std::optional<std::string> v);
  static bool InitSmallPackage() { return Instance().initSmallPackage; }
  static void SetInitSmallPackage(bool v);
  static std::optional<std::string> ResourceVersion() { return Instance().curResourceVersion; }
  static void SetResourceVersion(std::optional<std::string> v);
  static EnumUpdateState UpdateState() { return Instance().curUpdateState; }
  static void SetUpdateState(EnumUpdateState v);
  // Several fields in one write (the end of an update records state and version together).
  static void SetRecord(const LocalVersionInfo& record);

  static void InitVersionState(std::string_view apkVersion, bool isSmallPackage);
  static bool CheckForceUpdate();
  // "v{0} b{1}": serverVersion when not empty, else the recorded initial version, else apkVersion.
  static std::string ShowResourceVersion(std::string_view serverVersion, std::string_view apkVersion,
                                         std::string_view bundleVersionCode);
  // Drops the loaded record so the next Open reads the file again (a new process).
  static void Forget();

 private:
  static void Save();
};

}  // namespace app
