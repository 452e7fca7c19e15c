/*
 * Converts numbers and compares strings with fixed results where plain C++ would be undefined or
 * order text differently. The parsers zero their output, trim the text and check its grammar by
 * hand, so a failed parse returns false and leaves zero. The float parser narrows what the double
 * parser yields. Conversions to 32-bit integers all end in one range-checked truncation, and
 * string comparison walks both texts by sort key.
 */
#include "engine/core/semantics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>

namespace engine {
namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Strips the white space the runtime allows around a number, and the NULs it accepted at the end.
std::string_view TrimNumber(std::string_view s) {
  while (!s.empty() && s.back() == '\0') s.remove_suffix(1);
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

// Accumulates the magnitude in the unsigned type and applies the sign last, so the minimum, which
// has no positive counterpart, parses too.
template <class Int>
bool ParseInteger(std::string_view text, Int& out) {
  out = 0;
  std::string_view s = TrimNumber(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  using U = std::make_unsigned_t<Int>;
  const U limit = negative ? U(std::numeric_limits<Int>::max()) + 1 : U(std::numeric_limits<Int>::max());
  U value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    U digit = static_cast<U>(c - '0');
    // Tests before multiplying, as the product could wrap. With limit 2147483647 and value
    // 214748364, digit 7 passes, but digit 8 gives (limit - 8) / 10 = 214748363 and is refused.
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = negative ? static_cast<Int>(U(0) - value) : static_cast<Int>(value);
  return true;
}

// Checks the invariant float grammar and yields the text without group separators.
bool CleanFloatText(std::string_view s, std::string& clean) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
  bool digits = false;
  auto isDigit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
  while (i < s.size()) {
    if (isDigit(i)) {
      clean += s[i++];
      digits = true;
    } else if (s[i] == ',' && digits) {
      ++i;  // group separators are allowed anywhere after the first integer digit
    } else {
      break;
    }
  }
  if (i < s.size() && s[i] == '.') {
    clean += s[i++];
    while (isDigit(i)) {
      clean += s[i++];
      digits = true;
    }
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // Looks ahead without moving i: in "12e+" no digit follows, so i stays on the 'e' and the
    // final check rejects the text.
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (isDigit(j)) {
      clean += 'e';
      clean.append(s.substr(i + 1, j - i - 1));
      for (i = j; isDigit(i); ++i) clean += s[i];
    }
  }
  return i == s.size();
}

// Position of the first significant digit relative to the decimal point, exponent included
// (> 0: magnitude at least 1). Saturates instead of overflowing.
long DecimalMagnitude(std::string_view clean) {
  long pos = 0;
  bool seenPoint = false, significant = false;
  std::size_t i = 0;
  // 123.4 gives 3, 0.001 gives -2, and 1e400 gives 1 + 400.
  for (; i < clean.size() && clean[i] != 'e'; ++i) {
    char c = clean[i];
    if (c == '.') {
      seenPoint = true;
    } else if (c >= '0' && c <= '9') {
      if (!significant && c != '0') significant = true;
      if (!seenPoint && significant) ++pos;
      if (seenPoint && !significant) --pos;
    }
  }
  long exp = 0;
  bool negative = false;
  if (i < clean.size()) {
    ++i;
    if (i < clean.size() && (clean[i] == '-' || clean[i] == '+')) negative = clean[i++] == '-';
    for (; i < clean.size(); ++i) exp = std::min(exp * 10 + (clean[i] - '0'), 100000L);
  }
  return pos + (negative ? -exp : exp);
}

bool ParseDouble(std::string_view text, double& out) {
  out = 0;
  std::string_view s = TrimNumber(text);
  if (s == "NaN") {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (s == "Infinity") {
    out = std::numeric_limits<double>::infinity();
    return true;
  }
  if (s == "-Infinity") {
    out = -std::numeric_limits<double>::infinity();
    return true;
  }
  std::string clean;
  if (!CleanFloatText(s, clean)) return false;
  const char* begin = clean.data();
  // from_chars accepts a leading minus but not a plus.
  if (*begin == '+') ++begin;
  double v = 0;
  auto [end, ec] = std::from_chars(begin, clean.data() + clean.size(), v);
  // Overflow and underflow share this error code, so the text itself decides: 1e400 fails, -1e-400
  // becomes -0.0.
  if (ec == std::errc::result_out_of_range) {
    // Too small rounds to zero; too large fails.
    if (DecimalMagnitude(clean) > 0) return false;
    v = clean.front() == '-' ? -0.0 : 0.0;
  } else if (ec != std::errc() || end != clean.data() + clean.size()) {
    return false;
  }
  out = v;
  return true;
}

// The minimum divided by -1 does not fit in 32 bits; C++ leaves both / and % undefined for that
// pair, as for a zero divisor.
void CheckDivisor(std::int32_t a, std::int32_t b) {
  if (b == 0) throw std::domain_error("integer division by zero");
  if (b == -1 && a == std::numeric_limits<std::int32_t>::min())
    throw std::overflow_error("integer division overflow");
}

// First UTF-16 code unit order of one UTF-8 character; invalid bytes stand for themselves.
std::uint32_t NextOrdinalKey(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  int extra = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
  if (extra > 0 && i + static_cast<std::size_t>(extra) < s.size()) {
    // Keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 trailing bytes.
    std::uint32_t cp = c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char t = byte(i + static_cast<std::size_t>(k));
      if ((t & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (t & 0x3F);
    }
    if (ok) {
      i += static_cast<std::size_t>(extra) + 1;
      // UTF-16 order: U+0000..U+D7FF, then surrogate pairs (U+10000..), then U+E000..U+FFFF.
      if (cp >= 0x10000) return 0xD800 + (cp - 0x10000);
      // The offset lifts these above the surrogate pairs: U+E000 gets 0x20E000, while U+10FFFF
      // gets 0x10D7FF.
      if (cp >= 0xE000) return cp + 0x200000;
      return cp;
    }
  }
  ++i;
  return c;
}

}  // namespace

double RoundHalfEven(double v) {
  if (!std::isfinite(v)) return v;
  double r = std::round(v);  // ties away from zero
  // A tie goes to the even neighbour: 2.5 becomes 2 * round(1.25) = 2, and 3.5 becomes 2 *
  // round(1.75) = 4.
  if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
  return r;
}

std::int32_t TruncToInt(double v) {
  // The lower bound lies one below the minimum because the fraction is dropped: -2147483648.9
  // still fits. Written as a negation, the test also catches NaN, whose cast would be undefined.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::int32_t TruncToInt(float v) { return TruncToInt(static_cast<double>(v)); }

std::int64_t TruncToLong(double v) {
  // Here the lower bound is the minimum itself, since no double lies between it and the next
  // integer below.
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

std::int32_t RoundToInt(float v) { return TruncToInt(RoundHalfEven(static_cast<double>(v))); }
std::int32_t FloorToInt(float v) { return TruncToInt(std::floor(static_cast<double>(v))); }
std::int32_t CeilToInt(float v) { return TruncToInt(std::ceil(static_cast<double>(v))); }

std::int32_t DivTrunc(std::int32_t a, std::int32_t b) {
  CheckDivisor(a, b);
  return a / b;
}

std::int32_t ModTrunc(std::int32_t a, std::int32_t b) {
  CheckDivisor(a, b);
  return a % b;
}

bool TryParseInt(std::string_view text, std::int32_t& out) { return ParseInteger(text, out); }
bool TryParseLong(std::string_view text, std::int64_t& out) { return ParseInteger(text, out); }

bool TryParseDouble(std::string_view text, double& out) { return ParseDouble(text, out); }

bool TryParseFloat(std::string_view text, float& out) {
  out = 0;
  double d = 0;
  if (!ParseDouble(text, d)) return false;
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    // Beyond float range unless it rounds down to the largest float.
    float f = static_cast<float>(std::copysign(static_cast<double>(std::numeric_limits<float>::max()), d));
    // Floats just below 2^128 are 2^104 apart, so half a step is 2^103. 3.4028235e38 lies under
    // that midpoint and yields the largest float, while 3.5e38 fails. The midpoint itself would
    // round up out of range, hence >=.
    double halfUlp = std::ldexp(1.0, 127 - 24);
    if (std::fabs(d) >= static_cast<double>(std::numeric_limits<float>::max()) + halfUlp) return false;
    out = f;
    return true;
  }
  out = static_cast<float>(d);
  return true;
}

int OrdinalCompare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    std::uint32_t ka = NextOrdinalKey(a, i);
    std::uint32_t kb = NextOrdinalKey(b, j);
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  // All keys matched so far, so a string sorts after its own prefix.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace engine
