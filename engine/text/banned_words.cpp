/*
 * Compiles a word list into PCRE2 patterns and runs texts against them. The words as escaped
 * literals are joined into chunks, which Holds and MaskLiterals use. Mask instead applies the
 * words one by one, after a pass over joined patterns that lets a text without a hit return early.
 * Texts are checked or repaired as UTF-8 before matching, because kUtf patterns refuse ill-formed
 * text. When a match fails with an error, Holds answers true and both masks answer a lone "*".
 */
#include "engine/text/banned_words.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/text/pattern.h"

namespace engine {
namespace {

constexpr unsigned kTextOptions = Pattern::kCaseless | Pattern::kUtf;
constexpr unsigned kWordOptions = kTextOptions | Pattern::kNoAutoCapture;

using Chunks = std::vector<std::unique_ptr<Pattern>>;
// A chunk's alternation stays below this many bytes, well inside PCRE2's compiled-size limit.
constexpr std::size_t kChunkBytes = 6000;

// Compiles pieces [from, to) as one alternation. If PCRE2 refuses it, the range is halved and each
// half is tried in turn, so one bad piece among eight is isolated after three splits and the other
// seven still compile. The left half goes first, which keeps the chunks in list order.
void AddChunk(const std::vector<std::string>& pieces, std::size_t from, std::size_t to, unsigned options, Chunks& out,
              std::vector<std::string>* leftOut, bool& complete) {
  if (from >= to) return;
  std::string joined;
  // The group round each piece keeps an inline option in one word, such as (?-i), from reaching
  // the words after it.
  for (std::size_t i = from; i < to; ++i) joined += (joined.empty() ? "(?:" : "|(?:") + pieces[i] + ")";
  try {
    out.push_back(std::make_unique<Pattern>(joined, options));
  } catch (const std::invalid_argument&) {
    if (to - from == 1) {
      if (leftOut) leftOut->push_back(pieces[from]);
      complete = false;
      return;
    }
    const std::size_t mid = from + (to - from) / 2;
    AddChunk(pieces, from, mid, options, out, leftOut, complete);
    AddChunk(pieces, mid, to, options, out, leftOut, complete);
  }
}

// Alternations of the pieces; a piece that does not compile even alone is left out and
// `complete` is cleared.
Chunks Alternations(const std::vector<std::string>& pieces, unsigned options, std::vector<std::string>* leftOut,
                    bool& complete) {
  Chunks out;
  complete = true;
  std::size_t from = 0, bytes = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The bytes > 0 test lets a piece longer than the limit form a chunk of its own. With pieces
    // of 2995 bytes, two fill a chunk (3000 each with their joints) and the third starts the next.
    if (bytes > 0 && bytes + pieces[i].size() > kChunkBytes) {
      AddChunk(pieces, from, i, options, out, leftOut, complete);
      from = i;
      bytes = 0;
    }
    // The 5 stands for the "|(?:" and ")" that AddChunk puts round a piece.
    bytes += pieces[i].size() + 5;
  }
  AddChunk(pieces, from, pieces.size(), options, out, leftOut, complete);
  return out;
}

// The text is valid UTF-8 (checked by the caller).
bool AnyContains(const Chunks& chunks, std::string_view text) {
  for (const auto& c : chunks)
    if (c->Contains(text, true)) return true;
  return false;
}

// The word must not be empty, or the search would never move on; the constructor drops empty
// words. As each hit moves last past 0, a last of 0 at the end means there was no hit.
std::string ReplaceExact(const std::string& text, const std::string& word) {
  std::string out;
  std::size_t last = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, last)) {
    out.append(text, last, at - last);
    out += '*';
    last = at + word.size();
  }
  if (last == 0) return text;
  out.append(text, last);
  return out;
}

std::string Star(const Pattern::Match&) { return "*"; }

}  // namespace

// Letters and digits stay bare because a backslash would give many of them a special meaning.
// Control characters become two-digit hex escapes: "a.b" gives "a\.b" and a tab gives "\x09".
// Bytes from 0x80 up pass through, so multi-byte characters stay whole.
std::string LiteralPattern(std::string_view word) {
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

struct BannedWords::Compiled {
  struct MaskWord {
    std::string word;
    std::unique_ptr<Pattern> pattern;  // null: matched exactly
  };
  std::vector<std::string> literals;
  Chunks test;
  // Passes that find whether any mask applies; empty when some word could not join them, and
  // then every text takes the word-by-word pass.
  Chunks anyMask;
  std::vector<MaskWord> masks;
  std::vector<std::string> leftOut;
};

BannedWords::BannedWords() : c_(std::make_unique<Compiled>()) {}

BannedWords::BannedWords(const std::vector<std::string>& words) : c_(std::make_unique<Compiled>()) {
  std::vector<std::string> maskPieces;
  for (const std::string& w : words) {
    if (w.empty() || !IsValidUtf8(w)) continue;
    c_->literals.push_back(LiteralPattern(w));
    Compiled::MaskWord m{w, nullptr};
    const bool letter =
        std::any_of(w.begin(), w.end(), [](unsigned char ch) { return ch < 0x80 && std::isalpha(ch); });
    if (letter && w.find_first_of("|*.") == std::string::npos) {
      try {
        m.pattern = std::make_unique<Pattern>(w, kWordOptions);
      } catch (const std::invalid_argument&) {
        // No valid pattern: it masks as the literal word.
      }
    }
    // A word without a pattern of its own joins as its caseless literal. That can hit where the
    // exact search does not, which only costs the word-by-word pass.
    maskPieces.push_back(m.pattern ? w : c_->literals.back());
    c_->masks.push_back(std::move(m));
  }
  bool complete = true;
  c_->test = Alternations(c_->literals, kTextOptions, &c_->leftOut, complete);
  // Alternations sets complete afresh, so the test below concerns the mask pieces alone.
  c_->anyMask = Alternations(maskPieces, kWordOptions, nullptr, complete);
  if (!complete) c_->anyMask.clear();
}

// Defaulted here rather than in the header because unique_ptr needs the complete Compiled type to
// delete it. A moved-from list holds no Compiled and may only be destroyed or assigned to.
BannedWords::~BannedWords() = default;
BannedWords::BannedWords(BannedWords&&) noexcept = default;
BannedWords& BannedWords::operator=(BannedWords&&) noexcept = default;

bool BannedWords::empty() const { return c_->test.empty(); }
const std::vector<std::string>& BannedWords::leftOut() const { return c_->leftOut; }

std::string BannedWords::LiteralAlternation() const {
  std::string joined;
  for (const std::string& l : c_->literals) joined += (joined.empty() ? "" : "|") + l;
  return joined;
}

bool BannedWords::Holds(std::string_view raw, bool trimSpace) const {
  if (raw.empty()) return false;
  if (!IsValidUtf8(raw)) return true;
  if (c_->test.empty()) return false;
  std::string text(raw);
  // Runs after the UTF-8 check; removing an ASCII byte cannot make valid text ill-formed.
  if (trimSpace) std::erase(text, ' ');
  try {
    return AnyContains(c_->test, text);
  } catch (const std::runtime_error&) {
    return true;
  }
}

std::string BannedWords::Mask(std::string_view raw) const {
  if (raw.empty()) return std::string(raw);
  std::string text = RepairUtf8(raw);
  try {
    // Nothing in the text matches any word: nothing would be replaced.
    if (!c_->anyMask.empty() && !AnyContains(c_->anyMask, text)) return text;
    // Each word sees the text as the earlier ones left it: with "b" before "ab", the text "ab"
    // becomes "a*".
    for (const Compiled::MaskWord& m : c_->masks)
      text = m.pattern ? m.pattern->Replace(text, Star) : ReplaceExact(text, m.word);
  } catch (const std::runtime_error&) {
    return "*";
  }
  return text;
}

std::string BannedWords::MaskLiterals(std::string_view raw) const {
  std::string text = RepairUtf8(raw);
  try {
    // Within a chunk the leftmost match wins, whatever the list order: with "b" and "ab", the text
    // "ab" becomes "*".
    for (const auto& chunk : c_->test) text = chunk->Replace(text, Star);
    return text;
  } catch (const std::runtime_error&) {
    return "*";
  }
}

}  // namespace engine
