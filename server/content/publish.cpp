/*
 * Copies a built tree into a versioned folder, lists its files with their MD5 sums and lengths,
 * and points one channel's entry at that version. Publish checks its input, copies file by file
 * while it builds the list, then writes the list and last the shared version file. That order
 * matters: a failure on the way leaves the version file naming the earlier version, whose files
 * are untouched unless the same version is being published again.
 */
#include "server/content/publish.h"

#include <openssl/evp.h>
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace server::content {
namespace {

namespace fs = std::filesystem;

// "M.m.r": three runs of digits. The server does not link the engine, so it keeps its own compiled pattern.
bool IsVersion(const std::string& version) {
  // Compiled once, on the first call, and kept for the life of the process; each call makes its
  // own match data.
  static pcre2_code* const pattern = [] {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // Anchored at both ends, so the whole text must match: "2.0.1" passes, "2.0" and "2.0.1x" do
    // not.
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(R"(\d+\.\d+\.\d+)"), PCRE2_ZERO_TERMINATED,
                         PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error, &offset, nullptr);
  }();
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(pattern, nullptr);
  int rc = pcre2_match(pattern, reinterpret_cast<PCRE2_SPTR>(version.data()), version.size(), 0, 0, data, nullptr);
  pcre2_match_data_free(data);
  // A match gives a positive count; no match and errors are negative.
  return rc > 0;
}

bool ReadAll(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// The bytes go to a temporary file beside the target, which is then renamed over it, so a reader
// of the path sees either the old file or the new one and not a half-written mix. Missing parent
// folders are created first.
bool WriteWhole(const fs::path& path, const std::string& bytes, std::string* error) {
  // A file that already holds these bytes stays as it is: replacing it by a rename makes the file
  // system flush the new copy, and a start that publishes the same tree again would wait on a
  // flush for every file.
  std::string held;
  std::error_code ec;
  if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == bytes.size() && !ec && ReadAll(path, held) &&
      held == bytes)
    return true;
  fs::create_directories(path.parent_path(), ec);
  fs::path temp = path;
  temp += ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      if (error) *error = "cannot write " + temp.string();
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    if (error) *error = "cannot rename " + temp.string() + ": " + ec.message();
    return false;
  }
  return true;
}

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    // High half first, so that the byte 0x0f becomes "0f" and each byte takes two characters.
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

// Names are relative to the tree with "/" between parts. Links are left out. The order of a
// directory walk is unspecified, so the names are sorted to give the same tree the same list each
// time.
std::vector<std::string> FilesBelow(const fs::path& tree, std::string* error) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(tree, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file() || it->is_symlink()) continue;
    std::string name = fs::relative(it->path(), tree).generic_string();
    // Only the top-level name equals this; "sub/version.txt" is listed like other files.
    if (name == "version.txt") continue;
    names.push_back(name);
  }
  if (ec && error) *error = "cannot list " + tree.string() + ": " + ec.message();
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string FileListOf(const std::string& tree, std::string* error) {
  std::string list;
  for (const auto& name : FilesBelow(tree, error)) {
    std::string bytes;
    if (!ReadAll(fs::path(tree) / name, bytes)) {
      if (error) *error = "cannot read " + name;
      return {};
    }
    list += name + "|" + Md5Hex(bytes) + "|" + std::to_string(bytes.size()) + "\n";
  }
  return list;
}

bool Publish(const std::string& tree, const std::string& root, const PublishOptions& o, std::string* error) {
  if (!IsVersion(o.version)) {
    if (error) *error = "version \"" + o.version + "\" is not M.m.r";
    return false;
  }
  if (!fs::is_directory(tree)) {
    if (error) *error = tree + " is not a folder";
    return false;
  }
  fs::path out = fs::path(root) / o.platform / o.version;
  std::string listError;
  std::string list;
  for (const auto& name : FilesBelow(tree, &listError)) {
    std::string bytes;
    if (!ReadAll(fs::path(tree) / name, bytes) || !WriteWhole(out / name, bytes, error)) {
      // WriteWhole gives its own reason; this text fills in when reading the source failed and
      // error is still empty.
      if (error && error->empty()) *error = "cannot copy " + name;
      return false;
    }
    list += name + "|" + Md5Hex(bytes) + "|" + std::to_string(bytes.size()) + "\n";
  }
  // Checked before the list is written, so a walk that broke off does not publish a shortened
  // list.
  if (!listError.empty()) {
    if (error) *error = listError;
    return false;
  }
  if (!WriteWhole(out / "version.txt", list, error)) return false;

  using Json = nlohmann::ordered_json;
  fs::path versionFile = fs::path(root) / "versionInfoConfig.json";
  // A missing version file starts from this empty array. The ordered JSON type keeps the keys of
  // existing entries in their order when the file is rewritten.
  Json entries = Json::array();
  std::string text;
  if (ReadAll(versionFile, text)) {
    // With exceptions off, malformed text gives a discarded value, which is not an array and so is
    // refused below.
    entries = Json::parse(text, nullptr, false);
    if (!entries.is_array()) {
      if (error) *error = versionFile.string() + " is not a JSON array";
      return false;
    }
  }
  Json* entry = nullptr;
  for (auto& e : entries)
    if (e.is_object() && e.value("Channel", "") == o.channel) entry = &e;
  // The pointer stays valid because the array grows only when no entry was found, and it is then
  // taken from the new last element.
  if (!entry) {
    entries.push_back({{"Channel", o.channel},
                       {"ReviewVersions", Json::array()},
                       {"PrereleaseVersions", Json::array()},
                       {"ResourceVersion", o.version},
                       {"ReviewServers", Json::array()},
                       {"PrereleaseServers", Json::array()},
                       {"ReleaseServers", Json::array()},
                       {"PackageUpdateUrl", ""},
                       {"ResourceUrl", ""},
                       {"WaylaidLogEnable", o.waylaidLogEnable}});
    entry = &entries.back();
  }
  (*entry)["ResourceVersion"] = o.version;
  // Empty options leave the entry's value alone, so publishing a new version without servers keeps
  // the list already there.
  if (!o.servers.empty()) (*entry)["ReleaseServers"] = o.servers;
  if (!o.packageUpdateUrl.empty()) (*entry)["PackageUpdateUrl"] = o.packageUpdateUrl;
  if (!o.resourceUrl.empty()) (*entry)["ResourceUrl"] = o.resourceUrl;
  return WriteWhole(versionFile, entries.dump(2) + "\n", error);
}

}  // namespace server::content
