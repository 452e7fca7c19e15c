// The file list "version.txt": one line per resource file, "name|md5|length". The shipped tree
// and every published resource version carry one; the launch compares them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct FileEntry {
  std::string name;    // path below the resource root, "/" between folders
  std::string md5;     // 32 lower-case hexadecimal digits
  std::int64_t length = 0;
  bool operator==(const FileEntry&) const = default;
};

struct FileListResult {
  std::vector<FileEntry> entries;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Lines with fewer than three fields are skipped; fields after the third are ignored; the length
// is read with surrounding blanks, tabs and carriage returns ignored. A length that is not a
// whole number from 0 to 2^31-1, a digest that is not 32 lower-case hex digits, or a name that
// could leave the download folder ("..", absolute, "\") fails the whole list.
FileListResult ParseFileList(std::string_view text);

// One "name|md5|length\n" line per entry.
std::string FormatFileList(const std::vector<FileEntry>& entries);

// The download folder's own entries besides the resource files: the staging folder of a
// download run (deleted whole once the run is committed) and the update-state file.
inline constexpr std::string_view kStagingFolderName = ".staging";

// Whether a list name is a plain relative path (no "..", ".", empty part, "/" first, "\" or NUL)
// that reaches neither the staging folder nor the update-state file: a file put there would be
// deleted with the staging folder, or would overwrite the record, after the update counted it in.
bool IsSafeResourceName(std::string_view name);

}  // namespace app
