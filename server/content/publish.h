// Lays out a content root from a built tree (the shipped tree that bellmeadow-bundle builds):
//   ROOT/versionInfoConfig.json          the version file, this channel's entry pointing at VERSION
//   ROOT/{platform}/{VERSION}/version.txt  "name|md5|length" of every file of the tree
//   ROOT/{platform}/{VERSION}/...          the files
// Earlier versions stay, so clients of them can still finish their update.
#pragma once

#include <string>
#include <vector>

namespace server::content {

struct PublishOptions {
  std::string version;                 // "M.m.r"
  std::string channel = "Android";
  std::string platform = "Android";
  std::vector<std::string> servers;    // the release server list; kept from the file when empty
  std::string packageUpdateUrl;        // kept from the file when empty
  std::string resourceUrl;             // kept from the file when empty
  std::string waylaidLogEnable = "true";
};

// False with `error` on a bad version text, an unreadable tree or a malformed version file.
bool Publish(const std::string& tree, const std::string& root, const PublishOptions& options, std::string* error);

// "name|md5|length" lines for every regular file below `tree` (except a "version.txt" at its top),
// in ordinal order of the names.
std::string FileListOf(const std::string& tree, std::string* error);

}  // namespace server::content
