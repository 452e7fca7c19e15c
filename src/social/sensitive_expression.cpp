#include "src/social/sensitive_expression.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/config/rizora_ziz.h"
#include "src/config/rows/Bm_game_banedtextConfig.h"
#include "src/config/rows/Bm_game_banedtext_nameConfig.h"

namespace {

using Bellmeadow::Config::ConfigManager;

constexpr unsigned kTextOptions = engine::Pattern::kCaseless | engine::Pattern::kUtf;
constexpr unsigned kWordOptions = kTextOptions | engine::Pattern::kNoAutoCapture;

template <class Row>
std::vector<std::string> WordsOf() {
  std::vector<std::string> out;
  if (!ConfigManager::Exists()) return out;
  if (auto rows = ConfigManager::Instance()->FindTable<Row>())
    for (const Row& r : *rows) out.push_back(r.banedList);
  return out;
}

// The word as a pattern that matches it literally: ASCII signs are escaped, other bytes stand.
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

bool HasAsciiLetter(const std::string& w) {
  return std::any_of(w.begin(), w.end(), [](unsigned char c) { return c < 0x80 && std::isalpha(c); });
}
bool HasSpecialSign(const std::string& w) { return w.find_first_of("|*.") != std::string::npos; }

// Alternations of the words' pieces, each kept to a size PCRE2 compiles (its compiled patterns
// have a size limit); a piece that does not compile even alone is left out and `complete` is
// cleared.
using Chunks = std::vector<std::unique_ptr<engine::Pattern>>;
constexpr std::size_t kChunkBytes = 6000;

void AddChunk(const std::vector<std::string>& pieces, std::size_t from, std::size_t to, unsigned options, Chunks& out,
              bool& complete) {
  if (from >= to) return;
  std::string joined;
  for (std::size_t i = from; i < to; ++i) joined += (joined.empty() ? "(?:" : "|(?:") + pieces[i] + ")";
  try {
    out.push_back(std::make_unique<engine::Pattern>(joined, options));
  } catch (const std::invalid_argument& e) {
    if (to - from == 1) {
      engine::Log::Warning(std::string("SensitiveExpression: a word is left out: ") + e.what());
      complete = false;
      return;
    }
    const std::size_t mid = from + (to - from) / 2;
    AddChunk(pieces, from, mid, options, out, complete);
    AddChunk(pieces, mid, to, options, out, complete);
  }
}

Chunks Alternations(const std::vector<std::string>& pieces, unsigned options, bool& complete) {
  Chunks out;
  complete = true;
  std::size_t from = 0, bytes = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (bytes > 0 && bytes + pieces[i].size() > kChunkBytes) {
      AddChunk(pieces, from, i, options, out, complete);
      from = i;
      bytes = 0;
    }
    bytes += pieces[i].size() + 5;
  }
  AddChunk(pieces, from, pieces.size(), options, out, complete);
  return out;
}

// The text is valid UTF-8 (checked by the caller).
bool AnyContains(const Chunks& chunks, std::string_view text) {
  for (const auto& c : chunks)
    if (c->Contains(text, true)) return true;
  return false;
}

Chunks LiteralTest(const std::vector<std::string>& list) {
  std::vector<std::string> pieces;
  for (const std::string& w : list)
    if (!w.empty() && engine::IsValidUtf8(w)) pieces.push_back(Literal(w));
  bool complete = true;
  return Alternations(pieces, kTextOptions, complete);
}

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

}  // namespace

SensitiveExpression::SensitiveExpression()
    : SensitiveExpression(WordsOf<Bellmeadow::Config::Bm_game_banedtextConfig>(),
                          WordsOf<Bellmeadow::Config::Bm_game_banedtext_nameConfig>()) {}

SensitiveExpression::SensitiveExpression(std::vector<std::string> general, std::vector<std::string> names)
    : words(std::move(general)), wordsOfName(std::move(names)) {
  Compile();
}

SensitiveExpression::~SensitiveExpression() = default;

void SensitiveExpression::Compile() const {
  if (!namesCompiled_ || !compiledNames_.Same(wordsOfName)) {
    nameTest_ = LiteralTest(wordsOfName);
    compiledNames_ = ListMark::Of(wordsOfName);
    namesCompiled_ = true;
  }
  if (wordsCompiled_ && compiledWords_.Same(words)) return;
  compiledWords_ = ListMark::Of(words);
  wordsCompiled_ = true;
  generalTest_ = LiteralTest(words);
  masks_.clear();
  std::vector<std::string> pieces;
  for (const std::string& w : words) {
    if (w.empty() || !engine::IsValidUtf8(w)) continue;
    Mask mask{w, nullptr};
    if (HasAsciiLetter(w) && !HasSpecialSign(w)) {
      try {
        mask.pattern = std::make_unique<engine::Pattern>(w, kWordOptions);
      } catch (const std::invalid_argument&) {
        // No valid pattern: it masks as the literal word.
      }
    }
    pieces.push_back(mask.pattern ? w : Literal(w));
    masks_.push_back(std::move(mask));
  }
  bool complete = true;
  anyMask_ = Alternations(pieces, kWordOptions, complete);
  // Without every word in the quick pass, every text takes the word-by-word pass.
  if (!complete) anyMask_.clear();
}

bool SensitiveExpression::IsSensitive(const std::string& raw, bool isName) const {
  return IsSensitive(raw, isName, RizoraZiz::ConstValue("IsSensitiveTrimSpace") == 1);
}

bool SensitiveExpression::IsSensitive(const std::string& raw, bool isName, bool trimSpace) const {
  if (raw.empty()) return false;
  if (!engine::IsValidUtf8(raw)) return true;
  Compile();
  const Chunks& test = isName ? nameTest_ : generalTest_;
  if (test.empty()) return false;
  std::string text = raw;
  if (trimSpace) std::erase(text, ' ');
  try {
    return AnyContains(test, text);
  } catch (const std::runtime_error& e) {
    engine::Log::Warning(std::string("SensitiveExpression: ") + e.what());
    return true;  // a text the matcher gives up on is refused
  }
}

std::string SensitiveExpression::ConvertWordWithFilter(const std::string& raw) const {
  if (raw.empty()) return raw;
  Compile();
  std::string text = engine::RepairUtf8(raw);
  try {
    // Nothing in the text matches any word: nothing would be replaced.
    if (!anyMask_.empty() && !AnyContains(anyMask_, text)) return text;
    for (const Mask& m : masks_)
      text = m.pattern ? m.pattern->Replace(text, [](const engine::Pattern::Match&) { return std::string("*"); })
                       : ReplaceExact(text, m.word);
  } catch (const std::runtime_error& e) {
    engine::Log::Warning(std::string("SensitiveExpression: ") + e.what());
    return "*";  // a text the matcher gives up on is masked whole
  }
  return text;
}

std::string SensitiveExpression::getPattern() const {
  std::string joined;
  for (const std::string& w : words)
    if (!w.empty() && engine::IsValidUtf8(w)) joined += (joined.empty() ? "" : "|") + Literal(w);
  return joined;
}

std::string SensitiveExpression::WordsFilter(const std::string& raw) const {
  Compile();
  std::string text = engine::RepairUtf8(raw);
  try {
    for (const auto& chunk : generalTest_)
      text = chunk->Replace(text, [](const engine::Pattern::Match&) { return std::string("*"); });
    return text;
  } catch (const std::runtime_error&) {
    return "*";
  }
}

std::string SensitiveExpression::trimSpecificSymbol(const std::string& src) {
  std::string out;
  for (unsigned char c : src)
    if (c >= 0x80 || std::isalnum(c) || c == '\n') out += static_cast<char>(c);
  return out;
}
