// A regular expression compiled once with PCRE2 (Perl syntax). By default it works on bytes; the
// options make it caseless, read pattern and text as UTF-8 (Unicode case folding beyond ASCII; a
// text that is no valid UTF-8 is refused with std::invalid_argument) or leave plain groups
// uncaptured. Every match runs under match and depth limits.
//
//   Pattern(R"(frame ([0-9]+))").Search(text)     -> the first match; (*m)[1] is the number
//   pattern.FindAll(text)                         -> every match, left to right, not overlapping
//   pattern.Replace(text, [](const Match& m) { return "<" + m.Text() + ">"; })
//
// A pattern that does not compile throws std::invalid_argument with PCRE2's message and offset;
// a match that PCRE2 gives up on (its backtracking limits) throws std::runtime_error, so a
// pathological input is an error rather than a silent "no match".
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Pattern {
 public:
  struct Match {
    std::size_t position = 0;  // of the whole match in the searched text
    std::size_t length = 0;
    // Group 0 is the whole match; a group that took no part is empty.
    std::vector<std::string> groups;
    const std::string& operator[](std::size_t group) const { return groups.at(group); }
    const std::string& Text() const { return groups.at(0); }
  };

  enum Option : unsigned { kCaseless = 1, kUtf = 2, kNoAutoCapture = 4 };

  explicit Pattern(std::string_view pattern, unsigned options = 0);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  // The first match at or after `start`.
  std::optional<Match> Search(std::string_view text, std::size_t start = 0) const;
  std::vector<Match> FindAll(std::string_view text) const;
  // Whether any match exists, without building the match. `utf8Checked`: the caller checked the
  // text already (IsValidUtf8), so a UTF pattern does not check it again.
  bool Contains(std::string_view text, bool utf8Checked = false) const;
  // `text` with every match replaced by what `with` gives for it.
  std::string Replace(std::string_view text, const std::function<std::string(const Match&)>& with) const;

 private:
  void* code_ = nullptr;  // pcre2_code_8, kept out of the header
  unsigned options_ = 0;
};

// Whether the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
// The text with each ill-formed UTF-8 sequence replaced by U+FFFD.
std::string RepairUtf8(std::string_view text);

}  // namespace engine
