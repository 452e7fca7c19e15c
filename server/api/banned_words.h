// The banned-word rules of the client's filter, on the server's own PCRE2: a test (does a text
// hold a word of a list, case ignored with Unicode case folding, spaces optionally removed first)
// and a mask (each word in table order, every occurrence becomes one "*"; a word with an ASCII
// letter and none of "|", "*", "." is a caseless pattern, any other word and a word that is no
// valid pattern is matched exactly). Everything compiles once, when the content is read; every
// match runs under match and depth limits.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class BannedWords {
 public:
  BannedWords();
  explicit BannedWords(const std::vector<std::string>& words);
  ~BannedWords();
  BannedWords(BannedWords&&) noexcept;
  BannedWords& operator=(BannedWords&&) noexcept;

  // An empty text holds none; a text that is no valid UTF-8, or one the matcher gives up on,
  // counts as holding one.
  bool Holds(std::string_view text, bool trimSpace) const;
  // Ill-formed UTF-8 becomes U+FFFD first; a text the matcher gives up on comes back as "*".
  std::string Mask(std::string_view text) const;
  bool empty() const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> c_;
};

bool ValidUtf8(std::string_view text);

}  // namespace server
