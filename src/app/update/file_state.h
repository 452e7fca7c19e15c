// The file-state comparison: for every resource name of the shipped list, the download folder
// and the server's list, whether the shipped copy or the downloaded copy is current, or the file
// must be downloaded, and whether a downloaded copy has become useless.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/app/update/file_list.h"

namespace app {

enum class CheckStatus { Unknown = 0, NeedUpdate = 1, StorageInReadOnly = 2, StorageInReadWrite = 3, Unavailable = 4, Disuse = 5 };
std::string_view ToString(CheckStatus status);

struct LocalResourceVersionInfo {
  bool exist = false;
  std::int64_t length = 0;
  std::string hashCode;
  LocalResourceVersionInfo() = default;
  LocalResourceVersionInfo(std::int64_t l, std::string h) : exist(true), length(l), hashCode(std::move(h)) {}
};

class CheckInfo {
 public:
  explicit CheckInfo(std::string name) : name_(std::move(name)) {}
  const std::string& ResourceName() const { return name_; }
  CheckStatus Status() const { return status_; }
  bool NeedRemove() const { return needRemove_; }
  std::int64_t Length() const { return version_.length; }
  const std::string& HashCode() const { return version_.hashCode; }
  void SetVersionInfo(std::int64_t length, std::string md5) { version_ = {length, std::move(md5)}; }
  void SetReadOnlyInfo(std::int64_t length, std::string md5) { readOnly_ = {length, std::move(md5)}; }
  void SetReadWriteInfo(std::int64_t length, std::string md5) { readWrite_ = {length, std::move(md5)}; }
  void RefreshStatus();

 private:
  std::string name_;
  CheckStatus status_ = CheckStatus::Unknown;
  bool needRemove_ = false;
  LocalResourceVersionInfo version_, readOnly_, readWrite_;
};

// The decided table, in insertion order: downloaded names first, then shipped, then server.
struct FileStatePlan {
  std::vector<CheckInfo> infos;
  std::vector<FileEntry> download;  // server entries to fetch
  std::vector<std::string> remove;  // downloaded copies to delete once the new set is in place
};

FileStatePlan CompareFileStates(const std::vector<FileEntry>& downloaded, const std::vector<FileEntry>& shipped,
                                const std::vector<FileEntry>& server);

// The downloaded copies in `folder`: files ending in `bundleSuffix` (any suffix when it is empty)
// plus the two manifest bundles, with length and MD5. Files whose digest cannot be computed are
// logged and left out, so the comparison treats them as missing.
std::vector<FileEntry> ScanDownloadFolder(const std::string& folder, const std::string& bundleSuffix);

}  // namespace app
