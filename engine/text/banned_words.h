// A banned-word list compiled once, for the client's text filter and the server's checks alike.
//
//   Holds(text, trimSpace): does the text hold a word of the list anywhere (case ignored with
//     Unicode case folding; the words are literals; with trimSpace the text's " " go first)?
//   Mask(text): each word in list order, every occurrence becomes one "*". A word with an ASCII
//     letter and none of "|", "*", "." is a caseless pattern; any other word, and a word that is
//     no valid pattern, is matched exactly.
//   MaskLiterals(text): every match of the words as one caseless alternation of literals
//     becomes "*".
//
// Words are kept as the list gives them; empty words and words that are no valid UTF-8 are left
// out. Large lists compile in chunks (PCRE2 limits one compiled pattern's size). Every match runs
// under the pattern limits: a text the matcher gives up on holds a word and masks to "*".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BannedWords {
 public:
  BannedWords();
  explicit BannedWords(const std::vector<std::string>& words);
  ~BannedWords();
  BannedWords(BannedWords&&) noexcept;
  BannedWords& operator=(BannedWords&&) noexcept;

  // An empty text holds none; a text that is no valid UTF-8 holds one (it is refused).
  bool Holds(std::string_view text, bool trimSpace) const;
  // Ill-formed UTF-8 becomes U+FFFD first.
  std::string Mask(std::string_view text) const;
  std::string MaskLiterals(std::string_view text) const;
  // No word to test.
  bool empty() const;
  // Words that compiled neither alone nor in a chunk (left out of the test).
  const std::vector<std::string>& leftOut() const;
  // The alternation of the list's words as escaped literals, "|"-joined.
  std::string LiteralAlternation() const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> c_;
};

// The word as a pattern that matches it literally: ASCII signs are escaped, other bytes stand.
std::string LiteralPattern(std::string_view word);

}  // namespace engine
