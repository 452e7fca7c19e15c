/*
 * Compiles a PCRE2 pattern once and runs it over byte strings, giving matches that hold their own
 * copies of the group text. Search and FindAll go through Run, which calls PCRE2, and ToMatch,
 * which turns its offsets into a Match; Replace builds on FindAll. Match data is made per call, so
 * only the compiled code lasts between calls.
 */
#include "engine/core/pattern.h"

// Must come before pcre2.h: it maps the unsuffixed names to the 8-bit library, so the offsets
// below count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace engine {
namespace {

pcre2_code* Code(void* code) { return static_cast<pcre2_code*>(code); }

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
  return reinterpret_cast<const char*>(buffer);
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// One pcre2_match call: the number of groups set (> 0), 0 for no match; throws on PCRE2's errors.
int Run(pcre2_code* code, std::string_view text, std::size_t start, std::uint32_t options, pcre2_match_data* data) {
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, options, data, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return 0;
  if (rc < 0) throw std::runtime_error("pattern match failed: " + ErrorText(rc));
  // rc == 0 means the ovector was too small, which cannot happen with match data sized from the pattern.
  return rc;
}

Pattern::Match ToMatch(std::string_view text, pcre2_match_data* data, int count) {
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  Pattern::Match m;
  m.position = ovector[0];
  m.length = ovector[1] - ovector[0];
  // One slot per group of the pattern plus the whole match, while count stops after the highest
  // group set. For (a)|(b) on "a", count is 2 and there are 3 slots; groups[2] keeps its default.
  m.groups.resize(pcre2_get_ovector_count(data));
  for (int i = 0; i < count; ++i)
    if (ovector[2 * i] != PCRE2_UNSET) m.groups[i] = std::string(text.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]));
  return m;
}

}  // namespace

Pattern::Pattern(std::string_view pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &error, &offset, nullptr);
  if (!code_)
    throw std::invalid_argument("pattern \"" + std::string(pattern) + "\" at " + std::to_string(offset) + ": " +
                                ErrorText(error));
}

Pattern::~Pattern() { pcre2_code_free(Code(code_)); }

std::optional<Pattern::Match> Pattern::Search(std::string_view text, std::size_t start) const {
  // A start equal to the size goes on, since an empty match can lie at the end.
  if (start > text.size()) return std::nullopt;
  MatchData data(pcre2_match_data_create_from_pattern(Code(code_), nullptr));
  int count = Run(Code(code_), text, start, 0, data.get());
  if (count == 0) return std::nullopt;
  return ToMatch(text, data.get(), count);
}

std::vector<Pattern::Match> Pattern::FindAll(std::string_view text) const {
  MatchData data(pcre2_match_data_create_from_pattern(Code(code_), nullptr));
  std::vector<Match> all;
  std::size_t start = 0;
  // For a* on "baa" the matches are (0, length 0), (1, length 2) and (3, length 0); start then
  // becomes 4 and the loop ends.
  while (start <= text.size()) {
    int count = Run(Code(code_), text, start, 0, data.get());
    if (count == 0) break;
    all.push_back(ToMatch(text, data.get(), count));
    const Match& m = all.back();
    // An empty match moves on one byte, or the same empty match would be found forever.
    start = m.position + (m.length == 0 ? 1 : m.length);
  }
  return all;
}

// FindAll gives matches in ascending order without overlap, so the text between them is copied
// once. Replacing a* by "-" in "baa" gives "-b--".
std::string Pattern::Replace(std::string_view text, const std::function<std::string(const Match&)>& with) const {
  std::string out;
  std::size_t last = 0;
  for (const Match& m : FindAll(text)) {
    out.append(text.substr(last, m.position - last));
    out += with(m);
    last = m.position + m.length;
  }
  out.append(text.substr(last));
  return out;
}

}  // namespace engine
