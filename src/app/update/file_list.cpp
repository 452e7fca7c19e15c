#include "src/app/update/file_list.h"

#include <charconv>

#include "engine/core/files.h"
#include "src/app/update/update_state.h"

namespace app {
namespace {

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsMd5(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

bool IsSafeResourceName(std::string_view name) {
  if (!engine::Files::JoinUnder("/r", name)) return false;
  std::string_view first = name.substr(0, name.find('/'));
  return first != kStagingFolderName && first != UpdateStateManager::kFileName;
}

FileListResult ParseFileList(std::string_view text) {
  FileListResult result;
  std::size_t lineNo = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNo;
    std::string_view fields[3];
    std::size_t count = 0;
    std::string_view rest = line;
    while (count < 3) {
      std::size_t bar = rest.find('|');
      fields[count++] = rest.substr(0, bar);
      if (bar == std::string_view::npos) {
        rest = {};
        break;
      }
      rest = rest.substr(bar + 1);
    }
    if (count < 3) continue;
    auto fail = [&](const std::string& why) {
      result.entries.clear();
      result.error = "file list line " + std::to_string(lineNo) + ": " + why;
      return result;
    };
    std::string_view lengthText = Trim(fields[2]);
    std::int64_t length = -1;
    auto [ptr, ec] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (lengthText.empty() || ec != std::errc{} || ptr != lengthText.data() + lengthText.size() || length < 0 ||
        length > 2147483647)
      return fail("length \"" + std::string(lengthText) + "\" is not a whole number of bytes");
    if (!IsMd5(fields[1])) return fail("digest \"" + std::string(fields[1]) + "\" is not 32 lower-case hex digits");
    if (!IsSafeResourceName(fields[0])) return fail("unsafe file name \"" + std::string(fields[0]) + "\"");
    result.entries.push_back({std::string(fields[0]), std::string(fields[1]), length});
  }
  return result;
}

std::string FormatFileList(const std::vector<FileEntry>& entries) {
  std::string out;
  for (const auto& e : entries) out += e.name + "|" + e.md5 + "|" + std::to_string(e.length) + "\n";
  return out;
}

}  // namespace app
