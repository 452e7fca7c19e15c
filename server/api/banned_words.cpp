/*
 * Turns a word list into PCRE2 patterns once, then tests and masks texts against them. The
 * constructor builds caseless alternations of the escaped words for Holds, and for Mask a list of
 * single words plus combined patterns that rule out texts with nothing to mask. Matching skips
 * PCRE2's own UTF check, so Holds first counts ill-formed text as a hit and Mask first repairs it.
 */
#include "server/api/banned_words.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace server {
// Named rather than anonymous: the unity build shares a file with other sources, and the compiled
// record below holds these types.
namespace banned_words_detail {

constexpr std::uint32_t kTextFlags = PCRE2_CASELESS | PCRE2_UTF;
constexpr std::uint32_t kWordFlags = kTextFlags | PCRE2_NO_AUTO_CAPTURE;

struct CodeDeleter {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
using Code = std::unique_ptr<pcre2_code, CodeDeleter>;
struct DataDeleter {
  void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};
using Data = std::unique_ptr<pcre2_match_data, DataDeleter>;

pcre2_match_context* Limits() {
  static pcre2_match_context* context = [] {
    pcre2_match_context* c = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(c, 1'000'000);
    pcre2_set_depth_limit(c, 10'000);
    return c;
  }();
  return context;
}

Code Compile(const std::string& pattern, std::uint32_t flags) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error, &offset, nullptr));
  if (code) pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  return code;
}

// The first match at or after `start`: true with its bounds; throws when PCRE2 gives up.
bool Find(const pcre2_code* code, std::string_view text, std::size_t start, pcre2_match_data* data,
          std::size_t& from, std::size_t& to) {
  // PCRE2_NO_UTF_CHECK leaves it to the caller to pass valid UTF-8 and a `start` on a character
  // boundary; otherwise the behaviour is undefined.
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, PCRE2_NO_UTF_CHECK, data,
                       Limits());
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  // Zero is a success too: the pattern has more groups than the match data has room for, and the
  // first pair still holds the whole match.
  if (rc < 0) throw std::runtime_error("banned-word match failed");
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
  from = ov[0];
  to = ov[1];
  return true;
}

// Escapes a word so that PCRE2 reads it as plain text: "a.b" becomes "a\.b" and a tab becomes
// "\x09". Letters and digits stay bare because a backslash would give many of them a meaning;
// bytes from 0x80 up pass through as parts of UTF-8 characters.
std::string Literal(const std::string& word) {
  std::string out;
  for (unsigned char c : word) {
    if (c < 0x80 && !std::isalnum(c)) {
      if (c < 0x20 || c == 0x7F) {
        static const char* kHex = "0123456789abcdef";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        continue;
      }
      out += '\\';
    }
    out += static_cast<char>(c);
  }
  return out;
}

// Alternations of the pieces, each kept to a size PCRE2 compiles; a piece that does not compile
// even alone is left out and `complete` is cleared.
using Chunks = std::vector<Code>;
constexpr std::size_t kChunkBytes = 6000;

// Compiles the pieces [from, to) as one alternation and, on failure, halves the range until the
// piece at fault stands alone, so it does not cost its neighbours. The group round each piece
// keeps its syntax to itself.
void AddChunk(const std::vector<std::string>& pieces, std::size_t from, std::size_t to, std::uint32_t flags,
              Chunks& out, bool& complete) {
  if (from >= to) return;
  std::string joined;
  for (std::size_t i = from; i < to; ++i) joined += (joined.empty() ? "(?:" : "|(?:") + pieces[i] + ")";
  if (Code code = Compile(joined, flags)) {
    out.push_back(std::move(code));
  } else if (to - from == 1) {
    complete = false;
  } else {
    const std::size_t mid = from + (to - from) / 2;
    AddChunk(pieces, from, mid, flags, out, complete);
    AddChunk(pieces, mid, to, flags, out, complete);
  }
}

Chunks Alternations(const std::vector<std::string>& pieces, std::uint32_t flags, bool& complete) {
  Chunks out;
  complete = true;
  std::size_t from = 0, bytes = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // `bytes > 0` lets a piece longer than the limit have a chunk of its own. With pieces of 2995
    // bytes, each counted as 3000 with its "|(?:" and ")", two fit and the third starts a new
    // chunk.
    if (bytes > 0 && bytes + pieces[i].size() > kChunkBytes) {
      AddChunk(pieces, from, i, flags, out, complete);
      from = i;
      bytes = 0;
    }
    bytes += pieces[i].size() + 5;
  }
  AddChunk(pieces, from, pieces.size(), flags, out, complete);
  return out;
}

// Length in bytes of the well-formed UTF-8 character at `i`, or 0 if there is none; `i` must lie
// inside the text. The narrowed second byte shuts out overlong forms (E0, F0), surrogates (ED) and
// values above U+10FFFF (F4).
std::size_t SequenceAt(std::string_view t, std::size_t i) {
  const auto byte = [&t](std::size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > t.size() || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

std::string Repair(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceAt(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a cut-off E2 82 before "A" gives two replacement characters
      // and the "A" survives.
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace banned_words_detail

using namespace banned_words_detail;

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

struct BannedWords::Compiled {
  struct MaskWord {
    std::string word;
    Code pattern;  // null: matched exactly
  };
  Chunks test, anyMask;  // anyMask empty: every text takes the word-by-word pass
  std::vector<MaskWord> masks;
};

BannedWords::BannedWords() : c_(std::make_unique<Compiled>()) {}

BannedWords::BannedWords(const std::vector<std::string>& words) : c_(std::make_unique<Compiled>()) {
  std::vector<std::string> literals, maskPieces;
  for (const std::string& w : words) {
    if (w.empty() || !ValidUtf8(w)) continue;
    literals.push_back(Literal(w));
    Compiled::MaskWord m{w, nullptr};
    const bool letter =
        std::any_of(w.begin(), w.end(), [](unsigned char ch) { return ch < 0x80 && std::isalpha(ch); });
    if (letter && w.find_first_of("|*.") == std::string::npos) m.pattern = Compile(w, kWordFlags);
    // The combined pattern is caseless even for words matched exactly, so it may let a text
    // through for nothing but does not miss one.
    maskPieces.push_back(m.pattern ? w : Literal(w));
    c_->masks.push_back(std::move(m));
  }
  bool complete = true;
  c_->test = Alternations(literals, kTextFlags, complete);
  c_->anyMask = Alternations(maskPieces, kWordFlags, complete);
  // With a word left out, the combined patterns could pass over a text that holds it, so they are
  // dropped and Mask tries each word.
  if (!complete) c_->anyMask.clear();
}

BannedWords::~BannedWords() = default;
BannedWords::BannedWords(BannedWords&&) noexcept = default;
BannedWords& BannedWords::operator=(BannedWords&&) noexcept = default;

bool BannedWords::empty() const { return c_->test.empty(); }

bool BannedWords::Holds(std::string_view raw, bool trimSpace) const {
  if (raw.empty()) return false;
  // Comes before the test for an empty list, so ill-formed text is a hit even when there are no
  // words.
  if (!ValidUtf8(raw)) return true;
  if (c_->test.empty()) return false;
  std::string text(raw);
  if (trimSpace) std::erase(text, ' ');
  Data data(pcre2_match_data_create(1, nullptr));
  std::size_t from = 0, to = 0;
  try {
    for (const Code& chunk : c_->test)
      if (Find(chunk.get(), text, 0, data.get(), from, to)) return true;
    return false;
  } catch (const std::runtime_error&) {
    return true;
  }
}

std::string BannedWords::Mask(std::string_view raw) const {
  if (raw.empty()) return std::string(raw);
  std::string text = Repair(raw);
  Data data(pcre2_match_data_create(1, nullptr));
  std::size_t from = 0, to = 0;
  try {
    if (!c_->anyMask.empty()) {
      bool any = false;
      for (const Code& chunk : c_->anyMask) any = any || Find(chunk.get(), text, 0, data.get(), from, to);
      if (!any) return text;
    }
    // Each word works on the text the earlier ones left, so the order matters: "ab" before "abc"
    // turns "abc" into "*c", the other way round it becomes "*".
    for (const Compiled::MaskWord& m : c_->masks) {
      std::string out;
      std::size_t last = 0, start = 0;
      bool changed = false;
      while (start <= text.size()) {
        if (m.pattern) {
          if (!Find(m.pattern.get(), text, start, data.get(), from, to)) break;
        } else {
          from = text.find(m.word, start);
          if (from == std::string::npos) break;
          to = from + m.word.size();
        }
        out.append(text, last, from - last);
        out += '*';
        changed = true;
        last = to;
        start = to;
        // Without this step the same empty match would be found again without end. The pattern
        // "a?" on "bc" gives "*b*c*"; continuation bytes are skipped so that `start` stays on a
        // character boundary.
        if (from == to) {  // an empty match moves on one character
          if (start >= text.size()) break;
          ++start;
          while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
          out.append(text, last, start - last);
          last = start;
        }
      }
      if (changed) {
        out.append(text, last, std::string::npos);
        text = std::move(out);
      }
    }
  } catch (const std::runtime_error&) {
    return "*";
  }
  return text;
}

}  // namespace server
