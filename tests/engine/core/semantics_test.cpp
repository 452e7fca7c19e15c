/*
 * Pins down the exact results of the number, parsing, ordering, sorting and interpolation helpers
 * in semantics.h, mostly through tables of inputs and expected values. The cases sit at the edges:
 * ties, signed zero, the limits of the integer types, NaN and malformed text. Three rules recur: a
 * conversion that is out of range gives the smallest integer, a failed parse sets its output to
 * zero, and sorting keeps equal keys in their order.
 */
#include "engine/core/semantics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {
namespace {

// Also the expected result of converting NaN or an out-of-range number, whatever its sign.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLongMin = std::numeric_limits<std::int64_t>::min();

TEST(SemanticsTest, RoundHalfEven) {
  // Two inputs defeat the shortcut floor(x + 0.5): 0.49999999999999994 plus 0.5 rounds up to 1.0,
  // and 4503599627370497, where doubles are a whole unit apart, would come out one too high.
  const std::vector<std::pair<double, double>> cases = {
      {0.5, 0.0},  {1.5, 2.0},   {2.5, 2.0},   {3.5, 4.0},  {-0.5, -0.0}, {-1.5, -2.0},
      {-2.5, -2.0}, {2.4, 2.0},  {2.6, 3.0},   {-2.6, -3.0}, {1e16, 1e16}, {0.49999999999999994, 0.0},
      {4503599627370497.0, 4503599627370497.0},
  };
  for (auto [in, want] : cases) {
    EXPECT_EQ(RoundHalfEven(in), want) << in;
    // Since -0.0 equals 0.0, the comparison above cannot tell them apart; -0.5 must round to
    // negative zero.
    EXPECT_EQ(std::signbit(RoundHalfEven(in)), std::signbit(want)) << in;
  }
}

TEST(SemanticsTest, FloatToIntConversions) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    std::int32_t round, floor, ceil, trunc;
  };
  // The ties 2.5 and 3.5 go to the even neighbours 2 and 4. The magnitude 3e9 is beyond
  // 2147483647, so all four conversions give kIntMin, even for the positive input.
  const std::vector<Case> cases = {
      {2.5f, 2, 2, 3, 2},      {3.5f, 4, 3, 4, 3},     {-2.5f, -2, -3, -2, -2}, {0.5f, 0, 0, 1, 0},
      {1.5f, 2, 1, 2, 1},      {2.51f, 3, 2, 3, 2},    {-1.5f, -2, -2, -1, -1}, {-0.4f, 0, -1, 0, 0},
      {3e9f, kIntMin, kIntMin, kIntMin, kIntMin},       {-3e9f, kIntMin, kIntMin, kIntMin, kIntMin},
      {nan, kIntMin, kIntMin, kIntMin, kIntMin},        {inf, kIntMin, kIntMin, kIntMin, kIntMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToInt(c.in), c.round) << c.in;
    EXPECT_EQ(FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(CeilToInt(c.in), c.ceil) << c.in;
    EXPECT_EQ(TruncToInt(c.in), c.trunc) << c.in;
  }
}

TEST(SemanticsTest, TruncatingCastsOfDouble) {
  // The range check applies after truncation: 2147483647.9 still becomes kIntMax, while
  // 2147483648.0 is out. On the negative side a valid -2147483648.9 and an out-of-range
  // -2147483649.0 both yield kIntMin.
  const std::vector<std::pair<double, std::int32_t>> ints = {
      {2.9, 2},
      {-2.9, -2},
      {2147483647.9, kIntMax},
      {2147483648.0, kIntMin},
      {-2147483648.9, kIntMin},
      {-2147483649.0, kIntMin},
      {std::nan(""), kIntMin},
  };
  for (auto [in, want] : ints) EXPECT_EQ(TruncToInt(in), want) << in;
  EXPECT_EQ(TruncToLong(-1.5), -1);
  EXPECT_EQ(TruncToLong(4e12), 4000000000000);
  // The largest 64-bit integer is about 9.22e18, so this input is just out of range.
  EXPECT_EQ(TruncToLong(9.3e18), kLongMin);
  EXPECT_EQ(TruncToLong(std::nan("")), kLongMin);
}

TEST(SemanticsTest, WrappingAndTruncatingIntArithmetic) {
  EXPECT_EQ(AddWrap(kIntMax, 1), kIntMin);
  EXPECT_EQ(SubWrap(kIntMin, 1), kIntMax);
  // The product is 2 to the 32nd, whose low 32 bits are all zero.
  EXPECT_EQ(MulWrap(65536, 65536), 0);
  // The exact product is 2 to the 32nd minus 2, which reads as -2 in 32 bits.
  EXPECT_EQ(MulWrap(kIntMax, 2), -2);
  EXPECT_EQ(MulWrap(-3, 7), -21);
  EXPECT_EQ(DivTrunc(-7, 2), -3);
  EXPECT_EQ(DivTrunc(7, -2), -3);
  // The remainder takes the sign of the dividend: -7 is -3 times 2 plus -1, and 7 is -3 times -2
  // plus 1.
  EXPECT_EQ(ModTrunc(-7, 2), -1);
  EXPECT_EQ(ModTrunc(7, -2), 1);
  EXPECT_THROW(DivTrunc(1, 0), std::domain_error);
  EXPECT_THROW(ModTrunc(1, 0), std::domain_error);
  EXPECT_THROW(DivTrunc(kIntMin, -1), std::overflow_error);
  // The remainder would mathematically be 0, but the matching quotient, 2147483648, does not fit,
  // so this throws as the division does.
  EXPECT_THROW(ModTrunc(kIntMin, -1), std::overflow_error);
}

TEST(SemanticsTest, TryParseInt) {
  struct Case {
    std::string_view text;
    bool ok;
    std::int32_t value;
  };
  using namespace std::string_view_literals;
  // White space may surround the number and NUL characters may follow it, but a space after a NUL
  // is refused. The texts with NULs need the sv suffix, since a plain literal would end at the
  // first one.
  const std::vector<Case> cases = {
      {"0", true, 0},
      {"123", true, 123},
      {"-123", true, -123},
      {"+7", true, 7},
      {"  42  ", true, 42},
      {"\t\n42\r\n", true, 42},
      {"007", true, 7},
      {"-0", true, 0},
      {"2147483647", true, kIntMax},
      {"-2147483648", true, kIntMin},
      {"42\0\0"sv, true, 42},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"1.0", false, 0},
      {"1,000", false, 0},
      {"1e3", false, 0},
      {"0x10", false, 0},
      {"- 5", false, 0},
      {"5-", false, 0},
      {"12 3", false, 0},
      {"\xD9\xA1", false, 0},  // a non-ASCII digit
      {"42\0 "sv, false, 0},
  };
  for (const Case& c : cases) {
    // A value no case expects, so the check below also proves that a failed parse writes 0.
    std::int32_t v = -99;
    EXPECT_EQ(TryParseInt(c.text, v), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.value) << "'" << c.text << "'";
  }
}

TEST(SemanticsTest, TryParseLong) {
  std::int64_t v = 0;
  EXPECT_TRUE(TryParseLong("9223372036854775807", v));
  EXPECT_EQ(v, std::numeric_limits<std::int64_t>::max());
  EXPECT_TRUE(TryParseLong(" -9223372036854775808", v));
  EXPECT_EQ(v, kLongMin);
  EXPECT_TRUE(TryParseLong("1735689600", v));
  EXPECT_EQ(v, 1735689600);
  EXPECT_FALSE(TryParseLong("9223372036854775808", v));
  // The output still held the value of the previous success; the overflow must reset it.
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(TryParseLong("", v));
}

TEST(SemanticsTest, TryParseDouble) {
  struct Case {
    std::string_view text;
    bool ok;
    double value;
  };
  // Commas may group digits before the decimal point, but may not lead or come after it. Too small
  // a number becomes 0 and succeeds, too large a one fails. Infinity has to be spelled out: "inf"
  // is refused.
  const std::vector<Case> cases = {
      {"1.5", true, 1.5},
      {" -2.25 ", true, -2.25},
      {"+3", true, 3},
      {".5", true, 0.5},
      {"5.", true, 5},
      {"1e3", true, 1000},
      {"1E+03", true, 1000},
      {"1.5e-2", true, 0.015},
      {"1,234.5", true, 1234.5},
      {"0.1", true, 0.1},
      {"1e-400", true, 0},
      {"Infinity", true, std::numeric_limits<double>::infinity()},
      {"-Infinity", true, -std::numeric_limits<double>::infinity()},
      {"", false, 0},
      {"abc", false, 0},
      {".", false, 0},
      {"1e", false, 0},
      {"1.2.3", false, 0},
      {",5", false, 0},
      {"1.000,5", false, 0},
      {"1e400", false, 0},
      {"0x1p3", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1 000", false, 0},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(TryParseDouble(c.text, v), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.value) << "'" << c.text << "'";
  }
  // NaN is unequal to itself, so it cannot go through the table's EXPECT_EQ.
  double v = 0;
  EXPECT_TRUE(TryParseDouble(" NaN ", v));
  EXPECT_TRUE(std::isnan(v));
}

TEST(SemanticsTest, TryParseFloatNarrowsFromDouble) {
  float v = 0;
  EXPECT_TRUE(TryParseFloat("0.1", v));
  EXPECT_EQ(v, 0.1f);
  // This text rounds to the largest float. The next one, 3.5e38, is a valid double but has no
  // finite float, so it fails.
  EXPECT_TRUE(TryParseFloat("3.4028235e38", v));
  EXPECT_EQ(v, std::numeric_limits<float>::max());
  EXPECT_FALSE(TryParseFloat("3.5e38", v));
  EXPECT_EQ(v, 0.0f);
  EXPECT_TRUE(TryParseFloat("1e-50", v));
  EXPECT_EQ(v, 0.0f);
  EXPECT_FALSE(TryParseFloat("x", v));
}

TEST(SemanticsTest, OrdinalCompareUsesUtf16Order) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // UTF-16 order differs from byte order for the U+1F600 case: its first unit is the surrogate
  // D83D, below FF21, although its first UTF-8 byte F0 is above EF.
  const std::vector<Case> cases = {
      {"a", "b", -1},
      {"a", "a", 0},
      {"a", "ab", -1},
      {"", "", 0},
      {"B", "a", -1},  // upper case sorts first
      {"item10", "item9", -1},
      {"\xC3\xA9", "z", 1},
      {"\xF0\x9F\x98\x80", "\xEF\xBC\xA1", -1},  // U+1F600 (surrogates) before U+FF21
      {"\xEF\xBC\xA1", "\xED\x9F\xBF", 1},       // U+FF21 after U+D7FF
  };
  for (const Case& c : cases) {
    int r = OrdinalCompare(c.a, c.b);
    // The result is reduced to -1, 0 or 1, as the tests rely on its sign and not on its size.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign, or sorting with this order would be inconsistent.
    int back = OrdinalCompare(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
  }
  EXPECT_TRUE(OrdinalLess{}("Zebra", "apple"));
}

TEST(SemanticsTest, StableSortByKeepsOrderOfEqualKeys) {
  struct Row {
    int key;
    char id;
  };
  std::vector<Row> rows = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {3, 'e'}, {2, 'f'}};
  // Reads the rows by reference, so each call shows their current order.
  auto ids = [&] {
    std::string s;
    for (const Row& r : rows) s += r.id;
    return s;
  };
  StableSortBy(rows, [](const Row& r) { return r.key; });
  EXPECT_EQ(ids(), "bdacfe");
  StableSortByDescending(rows, [](const Row& r) { return r.key; });
  // Equal keys stay in order here too: "acf" for key 2. Reversing an ascending sort would give
  // "fca".
  EXPECT_EQ(ids(), "eacfbd");
  // The first part puts the even key 2 before the odd ones, and the negated key then puts 3 before
  // 1.
  StableSortBy(rows, [](const Row& r) { return std::make_tuple(r.key % 2, -r.key); });  // ThenBy chain
  EXPECT_EQ(ids(), "acfebd");

  std::vector<std::string> names = {"b", "B", "a", "A"};
  // The key is a view into the string being sorted, not a copy of it.
  StableSortBy(names, [](const std::string& s) { return std::string_view(s); }, OrdinalLess{});
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "a", "b"}));
}

TEST(SemanticsTest, ClampAndLerp) {
  EXPECT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(Clamp(5.0f, 10.0f, 0.0f), 10.0f);  // min wins when the bounds cross
  EXPECT_EQ(Clamp(7, 0, 5), 5);
  EXPECT_EQ(Clamp01(0.25f), 0.25f);
  EXPECT_EQ(Lerp(0.0f, 10.0f, 0.25f), 2.5f);
  // The fraction is clamped to 0..1, so 1.5 counts as 1; LerpUnclamped goes on to 15.
  EXPECT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_EQ(LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
}

}  // namespace
}  // namespace engine
