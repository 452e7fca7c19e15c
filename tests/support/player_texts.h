// Texts players type for others to see, each of which must reach another player's screen as
// typed: quotes and backslashes (the server wraps texts in quotes), markup, format places,
// percent signs and characters beyond the basic plane.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct PlayerText {
  const char* what;
  std::string text;
};

inline std::vector<PlayerText> PlayerTexts() {
  return {
      {"quotes inside and at the end", "Bea's \"Meadow\""},
      {"a quote and a backslash at the end", "[ffe747]SYSTEM 50%\"\\"},
      {"wrapped in quotes", "\"hi\""},
      {"backslash escapes", "a\\nb \\u0041 \\"},
      {"colour markup", "[ff0000]red[-]"},
      {"a closing tag only", "[-]"},
      {"format places", "{0} {1}"},
      {"percent signs", "100% %20"},
      {"emoji", "\xF0\x9F\x8C\xB7 ok"},
  };
}

// The longest text of `bytes` UTF-8 bytes: two-byte letters, then a last ASCII one when odd.
inline std::string LongestText(int bytes) {
  std::string s;
  while (int(s.size()) + 2 <= bytes) s += "\xC3\xA9";
  if (int(s.size()) < bytes) s += 'e';
  return s;
}

}  // namespace test_support
