/*
 * Turns numbers, booleans and text into strings under .NET-style format strings, and also quotes
 * words and escapes line breaks. FormatList copies literal text, parses each {index,width:format}
 * item and hands the argument to ToString, which picks a path by the argument's kind. Integers and
 * finite floating values become a Number, a decimal digit string with a scale, so that rounding
 * and layout work on decimal digits and not on binary values. ParseStandard then decides between
 * StandardNumber, for a letter with a precision, and CustomNumber, for a picture such as
 * "#,##0.00". Round has to run before the Append functions, which print the digits they are given
 * and do not round. Malformed input is reported by throwing FormatError.
 */
#include "engine/core/format.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

// An empty word becomes "" so that it still counts as a word. Text without a space, tab or double
// quote comes back unchanged; otherwise it is wrapped, and a" b becomes "a\" b".
std::string QuoteWord(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
  std::string out = "\"";
  for (char ch : word) {
    if (ch == '"') out += '\\';
    out += ch;
  }
  return out + "\"";
}

std::string EscapeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    if (ch == '\n') out += "\\n";
    else if (ch == '\r') out += "\\r";
    else if (ch == '\t') out += "\\t";
    else out += ch;
  }
  return out;
}
namespace {

using Kind = FormatArg::Kind;

constexpr int kSinglePrecision = 7;
constexpr int kDoublePrecision = 15;
constexpr std::string_view kPerMille = "\xE2\x80\xB0";

// A number as decimal digits: value = 0.digits * 10^scale. The digits carry no trailing zeros;
// no digits means zero.
struct Number {
  // 1500 is held as digits "15" with scale 4, and 0.05 as "5" with scale -1. The scale is thus the
  // count of integer digits when positive, and minus the count of zeros after the point when
  // negative.
  std::string digits;
  int scale = 0;
  bool negative = false;
  int precision = 0;  // the type's default significant digits, used by "G"
};

// Zero returns early with no digits, which also keeps the stripping loop below from running back()
// on an empty string: any other value has a nonzero digit to stop at. The scale is taken before
// the zeros are stripped, so 1500 keeps scale 4.
Number FromUnsigned(std::uint64_t u, bool negative, int precision) {
  Number n;
  n.precision = precision;
  n.negative = negative;
  if (u == 0) return n;
  n.digits = std::to_string(u);
  n.scale = static_cast<int>(n.digits.size());
  while (n.digits.back() == '0') n.digits.pop_back();
  return n;
}

Number FromInteger(const FormatArg& v) {
  switch (v.kind()) {
    case Kind::Int32:
    case Kind::Int64: {
      std::int64_t i = v.AsInt64();
      // Negating in unsigned arithmetic is defined for the smallest Int64 too, whose magnitude
      // does not fit in a signed 64-bit value.
      std::uint64_t mag = i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
      return FromUnsigned(mag, i < 0, v.kind() == Kind::Int32 ? 10 : 19);
    }
    case Kind::UInt32: return FromUnsigned(v.AsUInt64(), false, 10);
    default: return FromUnsigned(v.AsUInt64(), false, 20);
  }
}

// The value correctly rounded to `significant` decimal digits (the runtime's first rounding step).
Number FromFloating(double v, int significant, int precision) {
  // The value must be finite, because the loop below runs until it meets the 'e' that "%e" prints,
  // and "inf" and "nan" have none; FloatingToString returns early for both. For 1234.5 at 7 digits
  // the buffer holds 1.234500e+03, which gives digits "12345" and scale 4.
  Number n;
  n.precision = precision;
  n.negative = std::signbit(v);
  if (v == 0) return n;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') n.digits += *p;
  // printf puts one digit before the point while Number puts none, hence the added 1.
  n.scale = std::atoi(p + 1) + 1;
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  return n;
}

// Keeps `pos` digits, rounding half away from zero on the decimal digits.
void Round(Number& n, int pos) {
  // `pos` counts from the first digit and may be zero or negative. With 0.6 and pos 0 the digit
  // '6' rounds up to "1" with scale 1, so the result is 1. With 0.06 and no decimals pos is -1,
  // the first test fails and the value becomes zero.
  const int len = static_cast<int>(n.digits.size());
  int i = 0;
  while (i < pos && i < len) ++i;
  if (i == pos && i < len && n.digits[i] >= '5') {
    while (i > 0 && n.digits[i - 1] == '9') --i;
    if (i > 0) {
      ++n.digits[i - 1];
    } else {
      // The carry ran past the first digit: 9.96 kept to two digits goes from "996" with scale 1
      // to "1" with scale 2, which is 10.
      ++n.scale;
      n.digits[0] = '1';
      i = 1;
    }
  } else {
    while (i > 0 && n.digits[i - 1] == '0') --i;
  }
  if (i == 0) {
    // Resetting the scale gives zero a single form, also after a percent format has shifted the
    // scale of an empty digit string.
    n.scale = 0;
    n.negative = false;  // a value shown as zero has no sign
  }
  n.digits.resize(static_cast<std::size_t>(i));
}

// Reads digits from left to right and supplies '0' without end once they run out, which restores
// the trailing zeros that Number does not store. It keeps a reference, so the string must outlive
// the reader and stay unchanged.
class DigitReader {
 public:
  explicit DigitReader(const std::string& d) : d_(d) {}
  bool More() const { return at_ < d_.size(); }
  char Next() { return More() ? d_[at_++] : '0'; }

 private:
  const std::string& d_;
  std::size_t at_ = 0;
};

void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
  out += expChar;
  if (value < 0) {
    out += '-';
    value = -value;
  } else if (positiveSign) {
    out += '+';
  }
  std::string d = std::to_string(value);
  if (static_cast<int>(d.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - d.size(), '0');
  out += d;
}

void AppendFixed(std::string& out, const Number& n, int decimals, bool grouped) {
  DigitReader dig(n.digits);
  int digPos = n.scale;
  if (digPos > 0) {
    for (int p = digPos; p > 0; --p) {
      out += dig.Next();
      // p - 1 is the number of integer digits still to come, so 1234567 gets its commas after the
      // first and the fourth digit.
      if (grouped && p > 1 && (p - 1) % 3 == 0) out += ',';
    }
  } else {
    out += '0';
  }
  if (decimals > 0) {
    out += '.';
    if (digPos < 0) {
      // Zeros between the point and the first stored digit use up decimals too: 0.05 with two
      // decimals writes one zero here and then the '5'.
      int zeros = std::min(-digPos, decimals);
      out.append(static_cast<std::size_t>(zeros), '0');
      decimals -= zeros;
    }
    for (; decimals > 0; --decimals) out += dig.Next();
  }
}

void AppendGeneral(std::string& out, const Number& n, int maxDigits, char expChar) {
  DigitReader dig(n.digits);
  int digPos = n.scale;
  bool scientific = false;
  // Plain notation holds down to scale -3, so 0.000123 prints as it is while 0.0000123, with scale
  // -4, prints as 1.23E-05. At the upper end it holds as long as the integer part has no more than
  // `maxDigits` digits.
  if (digPos > maxDigits || digPos < -3) {
    digPos = 1;
    scientific = true;
  }
  if (digPos > 0) {
    for (; digPos > 0; --digPos) out += dig.Next();
  } else {
    out += '0';
  }
  if (dig.More() || digPos < 0) {
    out += '.';
    for (; digPos < 0; ++digPos) out += '0';
    while (dig.More()) out += dig.Next();
  }
  if (scientific) AppendExponent(out, n.scale - 1, expChar, 2, true);
}

void AppendScientific(std::string& out, const Number& n, int maxDigits, char expChar) {
  DigitReader dig(n.digits);
  // `maxDigits` includes this first digit. With three digits 12345, already rounded to "123",
  // prints as 1.23E+004; with one digit there is no decimal point.
  out += dig.Next();
  if (maxDigits != 1) out += '.';
  while (--maxDigits > 0) out += dig.Next();
  AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, expChar, 3, true);
}

[[noreturn]] void BadFormatString(std::string_view format) {
  throw FormatError("unknown number format \"" + std::string(format) + "\"");
}

// Standard formats are a letter followed by at most two digits; anything else is custom.
bool ParseStandard(std::string_view f, char& letter, int& digits) {
  // An empty format means general with the default precision; -1 stands for "no precision given"
  // in `digits`.
  if (f.empty()) {
    letter = 'G';
    digits = -1;
    return true;
  }
  char c = f[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  std::size_t i = 1;
  int n = -1;
  auto isDigit = [&](std::size_t k) { return k < f.size() && f[k] >= '0' && f[k] <= '9'; };
  if (isDigit(i)) {
    n = f[i++] - '0';
    while (isDigit(i)) {
      n = n * 10 + (f[i++] - '0');
      // Stopping at 10 or more bounds the precision at 99. In "F123" the '3' is left over, so the
      // length test below fails and the text is treated as a custom format. Leading zeros do not
      // reach the limit, so "F007" reads as precision 7.
      if (n >= 10) break;
    }
  }
  if (i != f.size()) return false;
  letter = c;
  digits = n;
  return true;
}

// Takes the Number by value because rounding changes it. The sign is written after Round, since
// Round clears it when the value becomes zero: -0.001 under "F2" prints 0.00.
std::string StandardNumber(Number n, char letter, int digits, std::string_view format) {
  std::string out;
  auto sign = [&] {
    if (n.negative) out += '-';
  };
  switch (letter) {
    case 'F': case 'f':
    case 'N': case 'n':
      if (digits < 0) digits = 2;
      // Round counts from the first digit, so the integer digits (the scale) are added to the
      // wanted decimals.
      Round(n, n.scale + digits);
      sign();
      AppendFixed(out, n, digits, letter == 'N' || letter == 'n');
      return out;
    case 'E': case 'e':
      if (digits < 0) digits = 6;
      // The precision of "E" counts digits after the point; the functions below count the leading
      // digit as well.
      ++digits;
      Round(n, digits);
      sign();
      AppendScientific(out, n, digits, letter);
      return out;
    case 'G': case 'g':
      // "G0" behaves like "G": both fall back to the default precision of the argument's type.
      if (digits < 1) digits = n.precision;
      Round(n, digits);
      sign();
      AppendGeneral(out, n, digits, letter == 'G' ? 'E' : 'e');
      return out;
    case 'P': case 'p':
      if (digits < 0) digits = 2;
      // Multiplies by 100 by moving the decimal point, without arithmetic on the digits: 0.1234
      // becomes 12.34 %.
      n.scale += 2;
      Round(n, n.scale + digits);
      sign();
      AppendFixed(out, n, digits, true);
      out += " %";
      return out;
    default:
      BadFormatString(format);
  }
}

// Offset of section `section` (0 positive, 1 negative, 2 zero); 0 when it is absent or empty.
std::size_t FindSection(std::string_view f, int section) {
  // Semicolons inside quotes or after a backslash do not separate sections. In "0;;z" section 1 is
  // empty and gives 0, the first section, while section 2 gives the offset of 'z'. An unclosed
  // quote swallows the rest of the format.
  if (section == 0) return 0;
  std::size_t i = 0;
  while (i < f.size()) {
    char ch = f[i++];
    switch (ch) {
      case '\'':
      case '"':
        while (i < f.size() && f[i++] != ch) {
        }
        break;
      case '\\':
        if (i < f.size()) ++i;
        break;
      case ';':
        if (--section != 0) break;
        if (i < f.size() && f[i] != ';') return i;
        return 0;
      default:
        break;
    }
  }
  return 0;
}

// Positions here count '0' and '#' placeholders, not characters. "#,##0.00" gives digitCount 6,
// decimalPos 4, firstDigit 3 (the first '0') and lastDigit 6 (one past the last '0'). INT_MAX in
// firstDigit means that there is no '0'.
struct CustomLayout {
  int digitCount = 0;
  int decimalPos = -1;
  int firstDigit = INT_MAX;
  int lastDigit = 0;
  int scaleAdjust = 0;
  bool grouped = false;
  bool scientific = false;
};

// Reads one section ahead of any output, because the first placeholder can only be filled once the
// number of placeholders before the point is known. It must skip quotes, escapes and exponents the
// same way as the output loop in CustomNumber, or the two would count placeholders differently.
CustomLayout ScanSection(std::string_view f, std::size_t i) {
  CustomLayout l;
  int thousandPos = -1;
  int thousandCount = 0;
  while (i < f.size() && f[i] != ';') {
    if (f.substr(i, kPerMille.size()) == kPerMille) {
      l.scaleAdjust += 3;
      i += kPerMille.size();
      continue;
    }
    char ch = f[i++];
    switch (ch) {
      case '#': ++l.digitCount; break;
      case '0':
        if (l.firstDigit == INT_MAX) l.firstDigit = l.digitCount;
        ++l.digitCount;
        l.lastDigit = l.digitCount;
        break;
      case '.':
        if (l.decimalPos < 0) l.decimalPos = l.digitCount;
        break;
      case ',':
        // Commas before the first placeholder or after the point have no effect. A run of commas
        // at one position is counted; a comma at a later position shows that the earlier one was
        // for grouping. "#,##0," therefore both groups and divides by 1000.
        if (l.digitCount > 0 && l.decimalPos < 0) {
          if (thousandPos >= 0) {
            if (thousandPos == l.digitCount) {
              ++thousandCount;
              break;
            }
            l.grouped = true;
          }
          thousandPos = l.digitCount;
          thousandCount = 1;
        }
        break;
      case '%': l.scaleAdjust += 2; break;
      case '\'':
      case '"':
        while (i < f.size() && f[i++] != ch) {
        }
        break;
      case '\\':
        if (i < f.size()) ++i;
        break;
      case 'E':
      case 'e':
        // An 'E' starts an exponent when a '0' follows, directly or after one sign; otherwise it
        // is literal text. The exponent's zeros are skipped here so that they do not count as
        // digit placeholders.
        if (i < f.size() &&
            (f[i] == '0' || ((f[i] == '+' || f[i] == '-') && i + 1 < f.size() && f[i + 1] == '0'))) {
          ++i;
          while (i < f.size() && f[i] == '0') ++i;
          l.scientific = true;
        }
        break;
      default: break;
    }
  }
  if (l.decimalPos < 0) l.decimalPos = l.digitCount;
  if (thousandPos >= 0) {
    // Commas right before the decimal point divide by 1000 each instead of grouping.
    if (thousandPos == l.decimalPos)
      l.scaleAdjust -= thousandCount * 3;
    else
      l.grouped = true;
  }
  return l;
}

// The section is chosen from the value before rounding, then reconsidered if rounding leaves
// nothing. -0.001 under "0.00;(0.00);none" starts in the negative section, rounds to zero and
// prints "none".
std::string CustomNumber(Number n, std::string_view f) {
  std::size_t section = FindSection(f, n.digits.empty() ? 2 : n.negative ? 1 : 0);
  CustomLayout l;
  while (true) {
    // Runs at most twice: the second pass has no digits, so it takes the else branch and the scale
    // adjustment is not applied again.
    l = ScanSection(f, section);
    if (!n.digits.empty()) {
      n.scale += l.scaleAdjust;
      // Scientific layouts keep as many significant digits as there are placeholders; others keep
      // the integer digits plus the placeholders after the point. 1500000 under "0,," has its
      // scale lowered from 7 to 1, becomes 1.5 and rounds to 2.
      Round(n, l.scientific ? l.digitCount : n.scale + l.digitCount - l.decimalPos);
      if (n.digits.empty()) {
        std::size_t zero = FindSection(f, 2);
        if (zero != section) {
          section = zero;
          continue;
        }
      }
    } else {
      n.negative = false;
      n.scale = 0;
    }
    break;
  }

  // Both limits are restated relative to the decimal point, in the units of digPos: 1 is the ones
  // digit, 0 the first decimal, -1 the second. "0.00" gives firstDigit 1 and lastDigit -2, the
  // range in which a missing digit prints as '0'.
  const int firstDigit = l.firstDigit < l.decimalPos ? l.decimalPos - l.firstDigit : 0;
  const int lastDigit = l.lastDigit > l.decimalPos ? l.decimalPos - l.lastDigit : 0;
  int digPos = l.scientific ? l.decimalPos : std::max(n.scale, l.decimalPos);
  // Positive when the number has more integer digits than the format has places for, negative when
  // placeholders come before the first stored digit. Under "0.00", 1234.5 gives 3 and 0.05 gives
  // -2.
  int adjust = l.scientific ? 0 : n.scale - l.decimalPos;
  bool scientific = l.scientific;

  std::string out;
  // Only the first section gets a minus sign; the others spell their own.
  if (n.negative && section == 0) out += '-';
  DigitReader dig(n.digits);
  bool decimalWritten = false;
  auto groupSep = [&] {
    // Must run before digPos is decreased, as it tests the position of the digit just written.
    // With digPos 7 and 4, 1234567 gets its two commas.
    if (l.grouped && digPos > 1 && (digPos - 1) % 3 == 0) out += ',';
  };
  std::size_t i = section;
  while (i < f.size() && f[i] != ';') {
    if (f.substr(i, kPerMille.size()) == kPerMille) {
      out += kPerMille;
      i += kPerMille.size();
      continue;
    }
    char ch = f[i++];
    // The '.' belongs in this test for formats such as ".00", which have no integer placeholder:
    // 12.5 must write its 12 before the point.
    if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
      // Integer digits beyond the format's placeholders all print at the first one.
      for (; adjust > 0; --adjust, --digPos) {
        out += dig.Next();
        groupSep();
      }
    }
    switch (ch) {
      case '#':
      case '0': {
        char c = 0;
        // These places lie before the first stored digit, so no digit is consumed. 0.05 under
        // "0.00" fills two of them with '0' and reads the '5' at the third; a leading '#' in such
        // a place prints nothing.
        if (adjust < 0) {
          ++adjust;
          c = digPos <= firstDigit ? '0' : 0;
        } else {
          // Once the stored digits have run out, '0' is written up to the last '0' placeholder and
          // nothing for a '#' after it: 5 is "5.00" under "0.00" and "5" under "0.##".
          c = dig.More() ? dig.Next() : digPos > lastDigit ? '0' : 0;
        }
        if (c != 0) {
          out += c;
          groupSep();
        }
        --digPos;
        break;
      }
      case '.':
        if (digPos != 0 || decimalWritten) break;
        // The point appears when a '0' follows it or when digits are left for the '#' places, so
        // "0.##" shows no bare point after a whole number.
        if (lastDigit < 0 || (l.decimalPos < l.digitCount && dig.More())) {
          out += '.';
          decimalWritten = true;
        }
        break;
      case '%': out += '%'; break;
      case ',': break;
      case '\'':
      case '"':
        while (i < f.size() && f[i] != ch) out += f[i++];
        if (i < f.size()) ++i;
        break;
      case '\\':
        if (i < f.size()) out += f[i++];
        break;
      case 'E':
      case 'e': {
        // Reached for a literal 'E', and for any later one once the exponent has been written and
        // the flag cleared.
        if (!scientific) {
          out += ch;
          if (i < f.size() && (f[i] == '+' || f[i] == '-')) out += f[i++];
          while (i < f.size() && f[i] == '0') out += f[i++];
          break;
        }
        bool positiveSign = false;
        int minDigits = 0;
        if (i < f.size() && f[i] == '0') {
          ++minDigits;
        } else if (i + 1 < f.size() && f[i] == '+' && f[i + 1] == '0') {
          positiveSign = true;
        } else if (i + 1 < f.size() && f[i] == '-' && f[i + 1] == '0') {
        } else {
          out += ch;
          break;
        }
        while (++i < f.size() && f[i] == '0') ++minDigits;
        minDigits = std::min(minDigits, 10);
        // The exponent makes up for the integer places already used: 12345 under "0.00E+00" has
        // scale 5 and decimalPos 1, which gives 1.23E+04.
        AppendExponent(out, n.digits.empty() ? 0 : n.scale - l.decimalPos, ch, minDigits, positiveSign);
        scientific = false;
        break;
      }
      default: out += ch; break;
    }
  }
  return out;
}

std::string IntegerToString(const FormatArg& v, std::string_view format) {
  char letter = 0;
  int digits = -1;
  if (!ParseStandard(format, letter, digits)) return CustomNumber(FromInteger(v), format);
  const bool is32 = v.kind() == Kind::Int32 || v.kind() == Kind::UInt32;
  switch (letter) {
    case 'D':
    case 'd': {
      Number n = FromInteger(v);
      // Built from the integer itself, because Number has lost its trailing zeros. The sign does
      // not count towards the precision, so -42 under "D5" is -00042.
      std::string mag = v.kind() == Kind::Int32 || v.kind() == Kind::Int64
                            ? std::to_string(v.AsInt64() < 0 ? 0 - static_cast<std::uint64_t>(v.AsInt64())
                                                             : static_cast<std::uint64_t>(v.AsInt64()))
                            : std::to_string(v.AsUInt64());
      std::string out = n.negative ? "-" : "";
      if (static_cast<int>(mag.size()) < digits) out.append(static_cast<std::size_t>(digits) - mag.size(), '0');
      return out + mag;
    }
    case 'X':
    case 'x': {
      const bool isSigned = v.kind() == Kind::Int32 || v.kind() == Kind::Int64;
      // Negative values print their two's complement at the type's width.
      std::uint64_t bits = isSigned ? static_cast<std::uint64_t>(v.AsInt64()) : v.AsUInt64();
      // AsInt64 sign-extends an Int32, so without the mask -1 would print sixteen F digits instead
      // of eight.
      if (is32) bits &= 0xFFFFFFFFu;
      const char* hex = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
      std::string mag;
      // The body runs once even for zero, which gives "0" and not an empty string.
      do {
        mag.insert(mag.begin(), hex[bits & 0xF]);
        bits >>= 4;
      } while (bits != 0);
      if (static_cast<int>(mag.size()) < digits) mag.insert(0, static_cast<std::size_t>(digits) - mag.size(), '0');
      return mag;
    }
    case 'R':
    case 'r': BadFormatString(format);
    default: return StandardNumber(FromInteger(v), letter, digits, format);
  }
}

// Tells whether the shortened digits read back as the same value, with a float compared at float
// precision. from_chars leaves `back` at 0 when the text is out of range, so the largest double,
// whose 15 digits round up past the limit, is reported as not surviving.
bool RoundTrips(const Number& n, double value, bool single) {
  std::string text = "0." + (n.digits.empty() ? std::string("0") : n.digits) + "e" + std::to_string(n.scale);
  double back = 0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  return single ? static_cast<float>(back) == static_cast<float>(value) : back == value;
}

// Rounding happens twice for most formats: first to the type's precision, then to the requested
// digits. 2.675 is stored slightly below that value, but its 15 digits are exactly 2.675, so "F2"
// gives 2.68.
std::string FloatingToString(double value, bool single, std::string_view format) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  const int typePrecision = single ? kSinglePrecision : kDoublePrecision;
  const int extended = single ? 9 : 17;
  char letter = 0;
  int digits = -1;
  if (!ParseStandard(format, letter, digits)) return CustomNumber(FromFloating(value, typePrecision, typePrecision), format);
  int precision = typePrecision;
  switch (letter) {
    case 'R':
    case 'r': {
      // Tries the short form first and takes 9 or 17 digits when that loses information. The
      // double sum 0.1 + 0.2 shortens to 0.3, which is a different double, so it prints as
      // 0.30000000000000004.
      Number n = FromFloating(value, typePrecision, typePrecision);
      if (RoundTrips(n, value, single)) return StandardNumber(n, 'G', typePrecision, format);
      return StandardNumber(FromFloating(value, extended, typePrecision), 'G', extended, format);
    }
    case 'D': case 'd':
    case 'X': case 'x':
      BadFormatString(format);
    case 'E':
    case 'e':
      // The limit is one lower than for "G" because the digit before the point is not in the
      // precision: "E15" needs 16 significant digits.
      if (digits > typePrecision - 1) precision = extended;
      break;
    case 'G':
    case 'g':
      // Up to the type's precision the digits come from the short representation; beyond, exact.
      if (digits > typePrecision) precision = extended;
      break;
    default: break;
  }
  return StandardNumber(FromFloating(value, precision, typePrecision), letter, digits, format);
}

// Width as .NET counts it: UTF-16 code units.
std::size_t TextWidth(std::string_view s) {
  std::size_t w = 0;
  for (unsigned char c : s) {
    // Continuation bytes of UTF-8 add nothing, and a lead byte of 0xF0 or above starts a character
    // that takes a surrogate pair in UTF-16, hence 2.
    if ((c & 0xC0) == 0x80) continue;
    w += c >= 0xF0 ? 2 : 1;
  }
  return w;
}

[[noreturn]] void BadComposite(std::string_view format, std::size_t pos, const char* why) {
  throw FormatError(std::string(why) + " at " + std::to_string(pos) + " in \"" + std::string(format) + "\"");
}

}  // namespace

// Text and booleans ignore the format, so a format that would throw for a number has no effect on
// them.
std::string ToString(const FormatArg& value, std::string_view format) {
  switch (value.kind()) {
    case Kind::Text: return std::string(value.AsText());
    case Kind::Bool: return value.AsBool() ? "True" : "False";
    case Kind::Single: return FloatingToString(value.AsSingle(), true, format);
    case Kind::Double: return FloatingToString(value.AsDouble(), false, format);
    default: return IntegerToString(value, format);
  }
}

std::string FormatList(std::string_view f, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(f.size() + 16 * args.size());
  const std::size_t len = f.size();
  std::size_t pos = 0;
  while (true) {
    while (pos < len) {
      char ch = f[pos++];
      if (ch == '}') {
        if (pos < len && f[pos] == '}')
          ++pos;
        else
          BadComposite(f, pos - 1, "unescaped '}'");
      } else if (ch == '{') {
        if (pos < len && f[pos] == '{') {
          ++pos;
        } else {
          // Steps back onto the '{' so that `pos` is below `len` exactly when an item follows; the
          // test after the loop relies on this.
          --pos;
          break;
        }
      }
      out += ch;
    }
    if (pos == len) break;

    const std::size_t itemStart = pos++;
    // Reads past the end as NUL, which matches none of the characters tested for, so a cut-off
    // item ends in one of the errors below.
    auto at = [&](std::size_t p) { return p < len ? f[p] : '\0'; };
    if (at(pos) < '0' || at(pos) > '9') BadComposite(f, itemStart, "missing argument index");
    std::size_t index = 0;
    do {
      // The loop stops once the index reaches 1000000, so a long run of digits cannot overflow it.
      index = index * 10 + static_cast<std::size_t>(f[pos++] - '0');
    } while (at(pos) >= '0' && at(pos) <= '9' && index < 1000000);
    if (pos == len) BadComposite(f, itemStart, "unclosed '{'");
    if (index >= args.size()) BadComposite(f, itemStart, "argument index out of range");
    while (at(pos) == ' ') ++pos;

    bool leftAlign = false;
    std::size_t width = 0;
    if (at(pos) == ',') {
      ++pos;
      while (at(pos) == ' ') ++pos;
      if (at(pos) == '-') {
        leftAlign = true;
        ++pos;
      }
      if (at(pos) < '0' || at(pos) > '9') BadComposite(f, itemStart, "bad alignment");
      do {
        // Bounded like the index: at most seven digits are taken after any leading zeros, and a
        // further digit ends in the error for a missing '}'.
        width = width * 10 + static_cast<std::size_t>(f[pos++] - '0');
      } while (at(pos) >= '0' && at(pos) <= '9' && width < 1000000);
    }
    while (at(pos) == ' ') ++pos;

    std::string itemFormat;
    if (at(pos) == ':') {
      ++pos;
      while (true) {
        if (pos == len) BadComposite(f, itemStart, "unclosed '{'");
        char ch = f[pos++];
        if (ch == '{') {
          if (at(pos) == '{')
            ++pos;
          else
            BadComposite(f, pos - 1, "unescaped '{' in item format");
        } else if (ch == '}') {
          // Doubled braces are matched from the left, so "{0:D}}}" has the item format "D}". That
          // is a custom format without placeholders, and it prints its own text in place of the
          // digits.
          if (at(pos) == '}') {
            ++pos;
          } else {
            --pos;
            break;
          }
        }
        itemFormat += ch;
      }
    }
    if (at(pos) != '}') BadComposite(f, itemStart, "unclosed '{'");
    ++pos;

    std::string text = ToString(args[index], itemFormat);
    std::size_t w = TextWidth(text);
    // The width is a minimum and longer text is never cut. For 42, "{0,5}" puts three spaces
    // before it and "{0,-5}" three after it.
    std::size_t pad = width > w ? width - w : 0;
    if (!leftAlign) out.append(pad, ' ');
    out += text;
    if (leftAlign) out.append(pad, ' ');
  }
  return out;
}

}  // namespace engine
