// The arithmetic, conversion and comparison rules of the game's original runtime, in one place.
// Game rules call these wherever the plain C++ operation would differ (rounding mode, overflow,
// out-of-range casts, parsing, string order, sort stability).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

namespace engine {

// Math.Round(double): nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double v);

// (int) and (long) casts: truncate toward zero. NaN and values out of range give int.MinValue
// (long.MinValue), which is what the x86/x64 conversion instruction produces.
std::int32_t TruncToInt(double v);
std::int32_t TruncToInt(float v);
std::int64_t TruncToLong(double v);

// Mathf.RoundToInt / FloorToInt / CeilToInt: the float is rounded (ties to even), floored or
// ceiled, then cast as above.
std::int32_t RoundToInt(float v);
std::int32_t FloorToInt(float v);
std::int32_t CeilToInt(float v);

// 32-bit int arithmetic wraps around on overflow (unchecked context).
constexpr std::int32_t AddWrap(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t SubWrap(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t MulWrap(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Integer division and remainder truncate toward zero (the remainder takes the dividend's sign).
// Division by zero throws std::domain_error (DivideByZeroException); int.MinValue / -1 and
// int.MinValue % -1 throw std::overflow_error (OverflowException) where C++ would be undefined.
std::int32_t DivTrunc(std::int32_t a, std::int32_t b);
std::int32_t ModTrunc(std::int32_t a, std::int32_t b);

// int.TryParse / long.TryParse (NumberStyles.Integer): optional surrounding white space
// (space, \t \n \v \f \r), an optional sign, ASCII digits only; empty text, any other character
// and overflow fail. On failure `out` is set to 0.
bool TryParseInt(std::string_view text, std::int32_t& out);
bool TryParseLong(std::string_view text, std::int64_t& out);

// float.TryParse / double.TryParse (NumberStyles.Float | AllowThousands, invariant culture):
// white space, sign, digits with ',' group separators before the point, '.', an exponent;
// also exactly "NaN", "Infinity", "-Infinity". A finite text beyond the type's range fails.
// A float is parsed as a double and then narrowed, as the original runtime did.
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);

// string.CompareOrdinal: by UTF-16 code units of the UTF-8 text (characters above U+FFFF sort
// before U+E000..U+FFFF). Returns <0, 0 or >0.
int OrdinalCompare(std::string_view a, std::string_view b);
struct OrdinalLess {
  bool operator()(std::string_view a, std::string_view b) const { return OrdinalCompare(a, b) < 0; }
};

// LINQ OrderBy / OrderByDescending: a stable sort on a key; equal keys keep their order (also when
// descending). For text keys pass the comparison the original used (OrderBy's default for strings
// was culture-aware; OrdinalLess where it sorted ordinally). A ThenBy chain is a tuple key.
template <class Range, class KeyFn, class Less = std::less<>>
void StableSortBy(Range& items, KeyFn key, Less less = {}) {
  std::stable_sort(std::begin(items), std::end(items),
                   [&](const auto& a, const auto& b) { return less(key(a), key(b)); });
}
template <class Range, class KeyFn, class Less = std::less<>>
void StableSortByDescending(Range& items, KeyFn key, Less less = {}) {
  std::stable_sort(std::begin(items), std::end(items),
                   [&](const auto& a, const auto& b) { return less(key(b), key(a)); });
}

// Mathf.Clamp / Clamp01 / Lerp. Clamp tests min first, so min wins when min > max.
constexpr float Clamp(float v, float min, float max) { return v < min ? min : v > max ? max : v; }
constexpr std::int32_t Clamp(std::int32_t v, std::int32_t min, std::int32_t max) {
  return v < min ? min : v > max ? max : v;
}
constexpr float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
