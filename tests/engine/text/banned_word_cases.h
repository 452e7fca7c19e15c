// The banned-word matcher's cases, shared by the tests of every filter built on it.
#pragma once

#include <string>
#include <vector>

namespace banned_word_cases {

struct TestCase {
  std::vector<std::string> words;
  std::string text;
  bool trimSpace;
  bool holds;
};

inline const std::vector<TestCase>& TestCases() {
  static const std::vector<TestCase> kCases = {
      {{"badword"}, "", false, false},
      {{"badword"}, "My BadWord", false, true},
      {{"BadWord"}, "badword", false, true},
      {{"ass"}, "classic", false, true},
      {{"bad"}, "b a d", true, true},
      {{"bad"}, "b a d", false, false},
      {{"b d"}, "b d", true, false},
      {{"b d"}, "b d", false, true},
      {{"", "bad"}, "fine", false, false},
      {{"a.b"}, "AXB", false, false},    // a literal: "." is no wild card
      {{"a.b"}, "xA.Bx", false, true},   // the test ignores case for literals too
      {{"ärger"}, "Kein ÄRGER", false, true},
      {{"(bad"}, "so (BAD", false, true},
      {{"bad"}, "bad\xff", false, true},  // no valid UTF-8: refused
      {{}, "anything", false, false},
  };
  return kCases;
}

struct MaskCase {
  std::vector<std::string> words;
  std::string text, masked;
};

inline const std::vector<MaskCase>& MaskCases() {
  static const std::vector<MaskCase> kCases = {
      {{"badword"}, "a badword here", "a * here"},
      {{"badword"}, "badwordbadword", "**"},
      {{"bad"}, "BAD Bad bad", "* * *"},
      {{"a.b"}, "A.B axb a.b", "A.B axb *"},
      {{"badword", "word"}, "badword", "*"},
      {{"word", "badword"}, "badword", "bad*"},
      {{"bad"}, "b a d", "b a d"},
      {{"bad"}, "nothing to see", "nothing to see"},
      {{"12"}, "a12b", "a*b"},                // no letter: exact
      {{"b+d"}, "BD bbd", "* *"},             // a pattern keeps its meaning
      {{"(bad"}, "(BAD (bad", "(BAD *"},      // no valid pattern: the exact word
      {{"ärger"}, "ÄRGER ärger", "* *"},      // Unicode case folding
      {{"bellmeadow staff"}, "Bellmeadow Staff!", "*!"},
      {{"bad"}, "[ff0000]bad", "[ff0000]*"},
      {{"bad"}, "bad\xff", "*\xEF\xBF\xBD"},  // ill-formed UTF-8 is repaired first
      {{}, "", ""},
  };
  return kCases;
}

}  // namespace banned_word_cases

namespace banned_word_cases {

// A list far larger than one compiled pattern holds: 10,000 words, the last one banned in the text.
inline std::vector<std::string> ManyWords() {
  std::vector<std::string> words;
  for (int i = 0; i < 10000; ++i) words.push_back("qword" + std::to_string(i) + "x");
  return words;
}

}  // namespace banned_word_cases
