// .NET-style text formatting with invariant-culture rules, as the game's original runtime did it.
//
//   Format("{0}/{1}", 3, 10)          -> "3/10"
//   Format("{0,5}|{0,-5}|", 42)       -> "   42|42   |"
//   Format("{0:N0} coins", 1234567)   -> "1,234,567 coins"
//   ToString(0.1f)                    -> "0.1"        (single: 7 significant digits)
//   ToString(1.0 / 3)                 -> "0.333333333333333"  (double: 15)
//
// Composite format: "{index[,alignment][:format]}", "{{" and "}}" for literal braces.
// Standard numeric formats: D, X (integers only), N, F, P, E, G, R (floating only), each with an
// optional precision of up to two digits. Anything else is a custom format: 0 # . , % ‰ E+0
// 'literal' "literal" \c and up to three sections separated by ';' (positive;negative;zero).
// Text and bool arguments ignore the format string (bool prints "True"/"False").
//
// Invariant culture: decimal point ".", group separator "," every 3 digits, negative "-n",
// percent "n %" / "-n %", "NaN", "Infinity", "-Infinity".
//
// Rounding: a float is first taken to its 7-digit and a double to its 15-digit decimal
// representation (correctly rounded from the binary value); the format then rounds those decimal
// digits half away from zero. So 2.675 (binary 2.67499999...) formats "F2" as "2.68" and 2.5f "F0"
// as "3", as on the phone runtime (not the exact-binary rounding of newer .NET). A value whose
// shown digits are all zero loses its sign: (-0.001) "F2" -> "0.00".
//
// Errors: a malformed composite format (unclosed or stray brace, missing or out-of-range index,
// bad alignment) or an unknown standard format letter (or D/X on a float) throws engine::FormatError,
// as .NET throws FormatException. These are programming errors in the calling code.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A word as it is typed back on the console: in double quotes (with \" for a quote) when it is
// empty or holds a space, a tab or a quote, else as it is.
std::string QuoteWord(const std::string& word);
// Line breaks, carriage returns and tabs as \n, \r and \t, so a text stays on its line.
std::string EscapeLineBreaks(const std::string& text);

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One argument of a composite format. Holds text by view: it lives only for one call.
class FormatArg {
 public:
  enum class Kind { Int32, Int64, UInt32, UInt64, Single, Double, Text, Bool };

  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  FormatArg(I v) {  // NOLINT: implicit by design
    if constexpr (std::is_signed_v<I>) {
      kind_ = sizeof(I) <= 4 ? Kind::Int32 : Kind::Int64;
      i_ = static_cast<std::int64_t>(v);
    } else {
      kind_ = sizeof(I) <= 4 ? Kind::UInt32 : Kind::UInt64;
      u_ = static_cast<std::uint64_t>(v);
    }
  }
  FormatArg(bool v) : kind_(Kind::Bool), b_(v) {}
  FormatArg(float v) : kind_(Kind::Single), f_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
  // A char prints as the character itself, not as its code.
  FormatArg(const char& v) : kind_(Kind::Text), text_(&v, 1) {}

  Kind kind() const { return kind_; }
  std::int64_t AsInt64() const { return i_; }
  std::uint64_t AsUInt64() const { return u_; }
  float AsSingle() const { return f_; }
  double AsDouble() const { return d_; }
  bool AsBool() const { return b_; }
  std::string_view AsText() const { return text_; }

 private:
  Kind kind_;
  union {
    std::int64_t i_ = 0;
    std::uint64_t u_;
    float f_;
    double d_;
    bool b_;
  };
  std::string_view text_;
};

// Composite formatting over a list of arguments.
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatList(format, list);
}

// value.ToString(format) of the original runtime; an empty format is "G" (the default text).
std::string ToString(const FormatArg& value, std::string_view format = {});

}  // namespace engine
