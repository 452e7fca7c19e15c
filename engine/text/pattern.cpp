/*
 * Wraps PCRE2 so that callers see only standard types and exceptions. The constructor turns the
 * options into PCRE2 flags and compiles; matching goes through Run, which applies the shared
 * limits and turns error codes into exceptions. Search and FindAll copy results out with ToMatch,
 * and Replace is built on FindAll. The UTF-8 functions at the end let the class check a text once
 * per call and then switch off PCRE2's own check.
 */
#include "engine/text/pattern.h"

// Must come before the include: it makes the plain pcre2_ names stand for the 8-bit library.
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

// The limits every match runs under: a pathological pattern or text fails instead of hanging.
pcre2_match_context* Limits() {
  // Built on first use and then shared by all patterns; matching only reads it.
  static pcre2_match_context* context = [] {
    pcre2_match_context* c = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(c, 1'000'000);
    pcre2_set_depth_limit(c, 10'000);
    return c;
  }();
  return context;
}

// One pcre2_match call: the number of groups set (> 0), 0 for no match; throws on PCRE2's errors.
int Run(pcre2_code* code, std::string_view text, std::size_t start, std::uint32_t options, pcre2_match_data* data) {
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, options, data, Limits());
  if (rc == PCRE2_ERROR_NOMATCH) return 0;
  if (rc < 0) throw std::runtime_error("pattern match failed: " + ErrorText(rc));
  // rc == 0 means the ovector was too small, which cannot happen with match data sized from the pattern.
  return rc;
}

// count is one more than the highest group that took part, so groups beyond it keep the empty
// string from resize, and unset ones below it are skipped. For (a)|(b)|(c) on "b", count is 3 and
// the groups are "b", "", "b", "". The texts are copies, so a Match outlives the searched text and
// the match data.
Pattern::Match ToMatch(std::string_view text, pcre2_match_data* data, int count) {
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  Pattern::Match m;
  m.position = ovector[0];
  m.length = ovector[1] - ovector[0];
  m.groups.resize(pcre2_get_ovector_count(data));
  for (int i = 0; i < count; ++i)
    if (ovector[2 * i] != PCRE2_UNSET) m.groups[i] = std::string(text.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]));
  return m;
}

}  // namespace

Pattern::Pattern(std::string_view pattern, unsigned options) : options_(options) {
  std::uint32_t flags = 0;
  if (options & kCaseless) flags |= PCRE2_CASELESS;
  if (options & kUtf) flags |= PCRE2_UTF;
  if (options & kNoAutoCapture) flags |= PCRE2_NO_AUTO_CAPTURE;
  int error = 0;
  PCRE2_SIZE offset = 0;
  // The length is passed explicitly, so a pattern may contain zero bytes and need not be
  // terminated.
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error, &offset, nullptr);
  if (!code_)
    throw std::invalid_argument("pattern \"" + std::string(pattern) + "\" at " + std::to_string(offset) + ": " +
                                ErrorText(error));
  // The JIT is an optimisation only: without it the interpreter matches the same.
  pcre2_jit_compile(Code(code_), PCRE2_JIT_COMPLETE);
}

// The object alone owns the compiled code through a raw pointer, which is why copying is deleted.
Pattern::~Pattern() { pcre2_code_free(Code(code_)); }

// A start equal to the text's size is allowed, since an empty match can lie there. Text before
// start still counts for lookbehind and "^", unlike searching a substring. With kUtf, start must
// fall on the first byte of a character, because PCRE2's own check is off.
std::optional<Pattern::Match> Pattern::Search(std::string_view text, std::size_t start) const {
  if (start > text.size()) return std::nullopt;
  if ((options_ & kUtf) && !IsValidUtf8(text)) throw std::invalid_argument("text is no valid UTF-8");
  MatchData data(pcre2_match_data_create_from_pattern(Code(code_), nullptr));
  int count = Run(Code(code_), text, start, (options_ & kUtf) ? PCRE2_NO_UTF_CHECK : 0, data.get());
  if (count == 0) return std::nullopt;
  return ToMatch(text, data.get(), count);
}

bool Pattern::Contains(std::string_view text, bool utf8Checked) const {
  if ((options_ & kUtf) && !utf8Checked && !IsValidUtf8(text)) throw std::invalid_argument("text is no valid UTF-8");
  MatchData data(pcre2_match_data_create(1, nullptr));
  return Run(Code(code_), text, 0, (options_ & kUtf) ? PCRE2_NO_UTF_CHECK : 0, data.get()) > 0;
}

std::vector<Pattern::Match> Pattern::FindAll(std::string_view text) const {
  if ((options_ & kUtf) && !IsValidUtf8(text)) throw std::invalid_argument("text is no valid UTF-8");
  MatchData data(pcre2_match_data_create_from_pattern(Code(code_), nullptr));
  std::vector<Match> all;
  std::size_t start = 0;
  // The text was checked once above; PCRE2 need not check it again at every start.
  const std::uint32_t noCheck = (options_ & kUtf) ? PCRE2_NO_UTF_CHECK : 0;
  // The end position is included so that "$" or an empty match can be found there; stepping past
  // it ends the loop. For a* on "baac" the matches are "" at 0, "aa" at 1, "" at 3 and "" at 4.
  while (start <= text.size()) {
    int count = Run(Code(code_), text, start, noCheck, data.get());
    if (count == 0) break;
    all.push_back(ToMatch(text, data.get(), count));
    const Match& m = all.back();
    // An empty match moves on one byte (one character in UTF-8), or the same empty match would
    // be found forever.
    start = m.position + m.length;
    if (m.length == 0) {
      ++start;
      if (options_ & kUtf)
        while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
    }
  }
  return all;
}

std::string Pattern::Replace(std::string_view text, const std::function<std::string(const Match&)>& with) const {
  std::string out;
  std::size_t last = 0;
  // The matches are all found before the first replacement, so what the callback returns is not
  // searched again.
  for (const Match& m : FindAll(text)) {
    out.append(text.substr(last, m.position - last));
    out += with(m);
    last = m.position + m.length;
  }
  out.append(text.substr(last));
  return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at `i`, 0 when it is ill-formed.
std::size_t SequenceAt(std::string_view t, std::size_t i) {
  const auto byte = [&t](std::size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // A lower second byte would be an overlong form: E0 9F BF would spell U+07FF, which fits in
    // two bytes. The F0 case below does the same for four bytes, and the F4 case stops at
    // U+10FFFF.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Catches a sequence cut off by the end of the text before its missing bytes are read.
  if (i + n > t.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceAt(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a valid character right after a bad byte is kept. A cut-off
      // E2 82 therefore gives two U+FFFD.
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace engine
