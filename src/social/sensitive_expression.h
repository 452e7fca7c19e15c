// The banned-word filter of texts the player types: the general list (Bm_game_banedtextConfig)
// for free text, the name list (Bm_game_banedtext_nameConfig) for names. The lists are read and
// compiled once, on first use; words are kept as the tables give them. Matching is caseless with
// Unicode case folding (UTF-8), on the banned-word matcher the game server uses too.
#pragma once

#include <string>
#include <vector>

#include "engine/text/banned_words.h"
#include "src/core/singleton.h"

class SensitiveExpression : public SingletonProvider<SensitiveExpression> {
 public:
  SensitiveExpression();
  // The lists given directly (tests, tools).
  SensitiveExpression(std::vector<std::string> general, std::vector<std::string> names);
  ~SensitiveExpression();

  // Whether the text (without its " " when the setting "IsSensitiveTrimSpace" is 1) holds a
  // non-empty word of the chosen list anywhere, case ignored. An empty text holds none; a text
  // that is no valid UTF-8 counts as holding one (it is refused).
  bool IsSensitive(const std::string& raw, bool isName) const;
  bool IsSensitive(const std::string& raw, bool isName, bool trimSpace) const;
  // Every occurrence of every general-list word, in table order, becomes one "*". A word with an
  // ASCII letter and none of "|", "*", "." is a caseless pattern; any other word, and a word that
  // is no valid pattern, is matched exactly. Ill-formed UTF-8 becomes U+FFFD first.
  std::string ConvertWordWithFilter(const std::string& raw) const;
  // Every match of the general list's words as one caseless alternation of literals becomes "*".
  std::string WordsFilter(const std::string& raw) const;
  // The text without its ASCII punctuation, spaces and control characters (a line feed stays).
  static std::string trimSpecificSymbol(const std::string& src);
  // The alternation WordsFilter uses: each non-empty word as an escaped literal.
  std::string getPattern() const;

  // The lists as the tables gave them; a list assigned anew is compiled at its next use.
  std::vector<std::string> words, wordsOfName;

 private:
  // Compiles whichever list changed since it was last compiled.
  void Compile() const;

  // What a compiled list looked like: a list assigned anew has another buffer, size or ends (a
  // word edited in place in the middle of a list is not noticed).
  struct ListMark {
    const std::string* data = nullptr;
    std::size_t size = 0;
    std::string front, back;
    static ListMark Of(const std::vector<std::string>& v) {
      return {v.data(), v.size(), v.empty() ? "" : v.front(), v.empty() ? "" : v.back()};
    }
    bool Same(const std::vector<std::string>& v) const {
      return v.data() == data && v.size() == size && (v.empty() || (v.front() == front && v.back() == back));
    }
  };
  mutable ListMark compiledWords_, compiledNames_;
  mutable bool wordsCompiled_ = false, namesCompiled_ = false;
  mutable engine::BannedWords general_, names_;
};
