#include "src/app/update/version_info.h"

#include <charconv>

#include "engine/core/json.h"

namespace app {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<Version> Version::Parse(std::string_view text) {
  int parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), parts[i]);
    if (part.empty() || ec != std::errc{} || ptr != part.data() + part.size()) return std::nullopt;
    if (dot == std::string_view::npos) {
      if (i < 2) return std::nullopt;
      text = {};
    } else {
      text = text.substr(dot + 1);
    }
  }
  return Version{parts[0], parts[1], parts[2]};
}

std::string_view ToString(ResourceVersionState state) {
  switch (state) {
    case ResourceVersionState::BigVersion: return "BigVersion";
    case ResourceVersionState::SameVersion: return "SameVersion";
    case ResourceVersionState::SmallVersion: return "SmallVersion";
    case ResourceVersionState::PlatformError: return "PlatformError";
    case ResourceVersionState::ChannelError: return "ChannelError";
  }
  return "?";
}

ChannelPick PickChannel(std::string_view text, std::string_view channel) {
  ChannelPick pick;
  if (text.empty()) return pick;
  auto parsed = engine::json::ParseJson(text);
  if (!parsed.ok()) {
    pick.error = "version file: " + parsed.error;
    return pick;
  }
  if (!parsed.value.is_array()) {
    pick.error = "version file: expected an array of channel entries";
    return pick;
  }
  std::vector<VersionInfoConfig> entries;
  if (auto r = engine::json::FromJson(parsed.value, entries); !r) {
    pick.error = "version file: " + r.error;
    return pick;
  }
  std::string_view want = TrimBlanks(channel);
  for (auto& e : entries) {
    if (TrimBlanks(e.Channel) == want) {
      pick.entry = std::move(e);
      break;
    }
  }
  return pick;
}

ServerVersionInfo::ServerVersionInfo(std::optional<VersionInfoConfig> entry, std::string appVersion,
                                     std::string resourceVersion, bool forced, std::string_view apkVersion)
    : versionInfo_(std::move(entry)), appVersion_(std::move(appVersion)), resourceVersion_(std::move(resourceVersion)) {
  if (!versionInfo_) {
    enumVersionState_ = ResourceVersionState::ChannelError;
    return;
  }
  CheckAppState();
  CheckResourceState(forced, apkVersion);
}

void ServerVersionInfo::CheckAppState() {
  auto& e = *versionInfo_;
  const std::vector<std::string>* servers = &e.ReleaseServers;
  appState_ = EnumAppSteate::ReleaseState;
  if (e.ReviewVersions && e.ReviewVersions->size() == 2 && (*e.ReviewVersions)[0] == appVersion_) {
    servers = &e.ReviewServers;
    appState_ = EnumAppSteate::ReviewState;
    e.ResourceVersion = (*e.ReviewVersions)[1];
  } else if (e.PrereleaseVersions && e.PrereleaseVersions->size() == 2 && (*e.PrereleaseVersions)[0] == appVersion_) {
    servers = &e.PrereleaseServers;
    appState_ = EnumAppSteate::PrereleaseState;
    e.ResourceVersion = (*e.PrereleaseVersions)[1];
  }
  ServerData data;
  data.array = *servers;
  if (!data.array.empty()) data.url = data.array[0];
  serverData_ = std::move(data);
}

void ServerVersionInfo::CheckResourceState(bool forced, std::string_view apkVersion) {
  // Unparseable versions on either side leave nothing to decide on: the launch must not go on
  // with half-read version information, so the caller treats this as a failed check.
  auto s = Version::Parse(versionInfo_->ResourceVersion);
  auto l = Version::Parse(resourceVersion_);
  if (!s || !l) {
    enumVersionState_ = ResourceVersionState::PlatformError;
    return;
  }
  bool newerMajor = s->master > l->master || (s->master == l->master && s->minor > l->minor);
  bool olderMajor = s->master < l->master || (s->master == l->master && s->minor < l->minor);
  if (newerMajor) {
    enumVersionState_ = ResourceVersionState::BigVersion;
  } else if (!olderMajor && s->revised != l->revised) {
    enumVersionState_ = ResourceVersionState::SmallVersion;
  } else if (!olderMajor) {
    enumVersionState_ = forced ? ResourceVersionState::SmallVersion : ResourceVersionState::SameVersion;
  } else if (forced) {
    enumVersionState_ = ResourceVersionState::SmallVersion;
    versionInfo_->ResourceVersion = std::string(apkVersion);
  } else {
    enumVersionState_ = ResourceVersionState::SameVersion;
  }
}

bool ReadLogSwitch(std::string_view text) {
  std::string t(TrimBlanks(text));
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t == "true";
}

}  // namespace app
