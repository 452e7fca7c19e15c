// The version file "versionInfoConfig.json" of the content server (a JSON array of channel
// entries) and the version check's result: which server list the app uses and whether its
// resources must be updated.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"

namespace app {

struct VersionInfoConfig {
  std::string Channel;
  std::optional<std::vector<std::string>> ReviewVersions;
  std::optional<std::vector<std::string>> PrereleaseVersions;
  std::string ResourceVersion;
  std::vector<std::string> ReviewServers;
  std::vector<std::string> PrereleaseServers;
  std::vector<std::string> ReleaseServers;
  std::string PackageUpdateUrl;
  std::string ResourceUrl;
  std::string WaylaidLogEnable;
};
BM_FIELDS(VersionInfoConfig, Channel, ReviewVersions, PrereleaseVersions, ResourceVersion, ReviewServers,
          PrereleaseServers, ReleaseServers, PackageUpdateUrl, ResourceUrl, WaylaidLogEnable)

// A resource version "M.m.r"; further parts are ignored.
struct Version {
  int master = 0, minor = 0, revised = 0;
  // Empty unless the text starts with three dot-separated decimal integers.
  static std::optional<Version> Parse(std::string_view text);
};

enum class EnumAppSteate { ReviewState = 0, PrereleaseState = 1, ReleaseState = 2 };
enum class ResourceVersionState { BigVersion = 0, SameVersion = 1, SmallVersion = 2, PlatformError = 3, ChannelError = 4 };
std::string_view ToString(ResourceVersionState state);

// Outcome of reading the version file: the channel's entry, none when the channel is missing, or
// an error when the text is no JSON array of entries.
struct ChannelPick {
  std::optional<VersionInfoConfig> entry;
  std::string error;
  bool ok() const { return error.empty(); }
};
// An empty text gives no entry. Channels are compared with blanks trimmed, case exact.
ChannelPick PickChannel(std::string_view versionFileText, std::string_view channel);

struct ServerData {
  std::string url;
  std::vector<std::string> array;
};

class ServerVersionInfo {
 public:
  // entry: the channel's entry or none (ChannelError). forced: the update-state record asks for
  // a comparison (first installation or an update under way). apkVersion: the shipped version.
  ServerVersionInfo(std::optional<VersionInfoConfig> entry, std::string appVersion, std::string resourceVersion,
                    bool forced, std::string_view apkVersion);

  const std::optional<VersionInfoConfig>& versionInfo() const { return versionInfo_; }
  const std::optional<ServerData>& serverData() const { return serverData_; }
  EnumAppSteate appState() const { return appState_; }
  const std::string& appVersion() const { return appVersion_; }
  const std::string& resourceVersion() const { return resourceVersion_; }

  std::string GetServerUrl() const { return serverData_ ? serverData_->url : std::string(); }
  std::vector<std::string> ServerConfig() const { return serverData_ ? serverData_->array : std::vector<std::string>{}; }
  std::string GetResourceVersion() const { return versionInfo_ ? versionInfo_->ResourceVersion : std::string(); }
  std::string ResourceUrl() const { return versionInfo_ ? versionInfo_->ResourceUrl : std::string(); }
  std::string GetPackageUpdateUrl() const { return versionInfo_ ? versionInfo_->PackageUpdateUrl : std::string(); }
  std::string WaylaidLogEnable() const { return versionInfo_ ? versionInfo_->WaylaidLogEnable : std::string(); }
  ResourceVersionState GetResourceState() const { return enumVersionState_; }
  bool IsUpdate() const { return enumVersionState_ != ResourceVersionState::SameVersion; }

 private:
  void CheckAppState();
  void CheckResourceState(bool forced, std::string_view apkVersion);

  std::optional<VersionInfoConfig> versionInfo_;
  std::optional<ServerData> serverData_;
  EnumAppSteate appState_ = EnumAppSteate::ReleaseState;
  std::string appVersion_;
  std::string resourceVersion_;
  ResourceVersionState enumVersionState_ = ResourceVersionState::SameVersion;
};

// "true"/"false" with case and blanks ignored; anything else is false.
bool ReadLogSwitch(std::string_view text);

}  // namespace app
