/*
 * Pins the exact text that Format, which fills numbered items in a composite string, and ToString,
 * which renders one value under one format, must give. Most tests pass a table of value, format
 * and expected text to CheckAll, which compares row by row and names the format of a row that
 * differs. The C++ type of a literal matters as much as its value: it sets how many digits a
 * default text shows, which format letters are accepted and how wide a negative hexadecimal number
 * is. Malformed strings and letters that don't suit the type must raise FormatError instead of
 * giving some text.
 */
#include "engine/core/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// The value is held as a FormatArg built from the row's literal, so the literal's type picks the
// conversion: writing 5.0 for 5 would test a different path.
struct Case {
  FormatArg value;
  const char* format;
  const char* expected;
};

void CheckAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT, so one wrong row doesn't hide the rows after it.
    EXPECT_EQ(ToString(c.value, c.format), c.expected) << "format \"" << c.format << "\"";
  }
}

TEST(FormatTest, CompositeItems) {
  EXPECT_EQ(Format("{0}/{1}", 3, 10), "3/10");
  EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
  // A positive width pads on the left and a negative one on the right: 42 in a width of 5 gets
  // three spaces before or after it.
  EXPECT_EQ(Format("[{0,5}|{0,-5}]", 42), "[   42|42   ]");
  // Spaces around the comma are accepted, though a space before the index ("{ 0}") is malformed.
  EXPECT_EQ(Format("[{0 , 4}]", 7), "[   7]");
  // A width is a minimum: longer text is kept whole, not cut.
  EXPECT_EQ(Format("[{0,2}]", 12345), "[12345]");
  EXPECT_EQ(Format("{{{0}}}", 7), "{7}");
  EXPECT_EQ(Format("{{0}}"), "{0}");
  EXPECT_EQ(Format("{0:D2}:{1:D2}", 5, 7), "05:07");
  // The format is applied first and its result padded: F1 gives "3.1", three characters, which
  // then get three spaces.
  EXPECT_EQ(Format("[{0,6:F1}]", 3.14159), "[   3.1]");
  EXPECT_EQ(Format("{0:0}}}", 5), "5}");  // "}}" inside an item format is a literal brace
  EXPECT_EQ(Format("{0} {1} {2}", true, false, std::string("x")), "True False x");
  EXPECT_EQ(Format("{0:N0}", "text"), "text");  // text ignores the format
  // The cast comes before the shift because shifting a 32-bit int by 40 is undefined; the result,
  // 1099511627776, also needs 64 bits.
  EXPECT_EQ(Format("{0}{1}", 'c', static_cast<std::int64_t>(1) << 40), "c1099511627776");
  EXPECT_EQ(Format("[{0,3}]", "\xC3\xA9"), "[  \xC3\xA9]");  // width counts characters, not bytes
  EXPECT_EQ(Format("no items"), "no items");
}

TEST(FormatTest, MalformedCompositeThrows) {
  // Each string is formatted with a single argument, so "{1}" fails for its index alone; the
  // others break the syntax of braces, index, width or item format.
  const char* bad[] = {"{0", "{", "}", "a}b", "{1}", "{a}", "{ 0}", "{-1}", "{0,}", "{0,-}", "{0:", "{0:x{y}", "{0}{", "{0,5"};
  for (const char* f : bad) {
    EXPECT_THROW(Format(f, 1), FormatError) << f;
  }
}

TEST(FormatTest, IntegerStandardFormats) {
  // D pads the digits and not the sign, so -5 under D3 is "-005". X shows a negative number in
  // two's complement at the width of its type: -1 gives eight digits as an int and sixteen as a
  // 64-bit integer. The precision of G counts significant digits, so 12345 under G2 becomes
  // "1.2E+04", with at least two exponent digits where E writes at least three.
  CheckAll({
      {5, "D2", "05"},
      {-5, "D3", "-005"},
      {123, "D2", "123"},
      {0, "D", "0"},
      {std::numeric_limits<std::int64_t>::min(), "D", "-9223372036854775808"},
      {std::numeric_limits<std::int32_t>::min(), "", "-2147483648"},
      {std::numeric_limits<std::uint64_t>::max(), "G", "18446744073709551615"},
      {255, "X", "FF"},
      {255, "x4", "00ff"},
      {-1, "X", "FFFFFFFF"},
      {static_cast<std::int64_t>(-1), "X", "FFFFFFFFFFFFFFFF"},
      {1234567, "N0", "1,234,567"},
      {-1234567, "N0", "-1,234,567"},
      {1000, "N0", "1,000"},
      {999, "N0", "999"},
      {0, "N0", "0"},
      {2147483647, "N0", "2,147,483,647"},
      {1234, "N", "1,234.00"},
      {5, "F1", "5.0"},
      {-5, "F", "-5.00"},
      {1, "P0", "100 %"},
      {-3, "P1", "-300.0 %"},
      {12345, "G", "12345"},
      {12345, "G2", "1.2E+04"},
      {12345, "E2", "1.23E+004"},
  });
}

TEST(FormatTest, DoubleStandardFormats) {
  // P multiplies by 100 before it rounds: -0.125 becomes -12.5, then "-13 %". G switches to an
  // exponent once the number has more integer digits than the precision, so 1234.5 is "1.23E+03"
  // under G3 but plain under G5. R gives the digits needed to read the same double back, while an
  // empty format stops at 15 and shows 0.1 + 0.2 as "0.3". NaN and the infinities ignore the
  // format, even a custom one.
  CheckAll({
      {3.14159, "F2", "3.14"},
      {1234.5, "F", "1234.50"},
      {0.0, "F2", "0.00"},
      {-0.001, "F2", "0.00"},  // shown as zero: no sign
      {1e20, "F0", "100000000000000000000"},
      {1234567.891, "N2", "1,234,567.89"},
      {-1234.5, "N1", "-1,234.5"},
      {0.5, "N0", "1"},
      {0.001234, "N5", "0.00123"},
      {0.5, "P0", "50 %"},
      {0.125, "P1", "12.5 %"},
      {-0.125, "P0", "-13 %"},
      {12.345, "P0", "1,235 %"},
      {12345.678, "E", "1.234568E+004"},
      {-12345.678, "E3", "-1.235E+004"},
      {0.000123, "e2", "1.23e-004"},
      {5.0, "E0", "5E+000"},
      {0.0, "E2", "0.00E+000"},
      {0.1, "G", "0.1"},
      {1234.5, "G3", "1.23E+03"},
      {1234.5, "G5", "1234.5"},
      {0.0000123, "g3", "1.23e-05"},
      {1e20, "g", "1e+20"},
      {0.1, "G17", "0.10000000000000001"},
      {0.1, "R", "0.1"},
      {0.1 + 0.2, "R", "0.30000000000000004"},
      {0.1 + 0.2, "", "0.3"},
      {std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
      {std::numeric_limits<double>::infinity(), "N0", "Infinity"},
      {-std::numeric_limits<double>::infinity(), "0.00", "-Infinity"},
  });
}

// Formats round the type's short decimal text (15 digits for double, 7 for float) half away
// from zero, not the exact binary value.
TEST(FormatTest, MidpointsRoundHalfAwayFromZeroOnShortDigits) {
  // The last float rows show the seven-digit limit: 16777216 shortens to 1.677722E+07 before
  // grouping, hence "16,777,220", and F10 fills 0.1f up with zeros instead of its binary digits.
  CheckAll({
      {2.675, "F2", "2.68"},  // binary 2.67499999999999982...
      {1.005, "F2", "1.01"},  // binary 1.00499999999999989...
      {0.125, "F2", "0.13"},
      {-0.125, "F2", "-0.13"},
      {2.5, "F0", "3"},
      {3.5, "F0", "4"},
      {-2.5, "F0", "-3"},
      {0.5, "F0", "1"},
      {1.005, "0.00", "1.01"},
      {2.675, "N2", "2.68"},
      {0.12345, "P", "12.35 %"},
      {2.5f, "F0", "3"},
      {0.125f, "F2", "0.13"},
      {1.45f, "F1", "1.5"},  // binary 1.4500000477
      {0.1f, "F10", "0.1000000000"},
      {16777216.0f, "N0", "16,777,220"},
      {9.5, "00", "10"},
  });
}

TEST(FormatTest, DefaultTextOfSingleIsG7) {
  // Plain notation holds for decimal exponents from -4 to 6: 1234567 and 0.0001 stay plain,
  // 10000000 and 0.00001 don't. Negative zero loses its sign.
  CheckAll({
      {0.1f, "", "0.1"},
      {1.0f / 3.0f, "", "0.3333333"},
      {2.0f / 3.0f, "", "0.6666667"},
      {100000000.0f, "", "1E+08"},
      {10000000.0f, "", "1E+07"},
      {1234567.0f, "", "1234567"},
      {123456789.0f, "", "1.234568E+08"},
      {1.5e-5f, "", "1.5E-05"},
      {0.0001f, "", "0.0001"},
      {0.00001f, "", "1E-05"},
      {0.3f, "", "0.3"},
      {-0.0f, "", "0"},
      {-2.5f, "", "-2.5"},
      {std::numeric_limits<float>::max(), "", "3.402823E+38"},
      {std::numeric_limits<float>::min(), "", "1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), "", "1.401298E-45"},
      {0.1f, "G9", "0.100000001"},
      {0.1f, "R", "0.1"},
      {1.00000012f, "R", "1.00000012"},
  });
}

TEST(FormatTest, DefaultTextOfDoubleIsG15) {
  // The same rule with 15 digits: 123456789012345 is plain and 1e15 is not. The widened 0.1f shows
  // digits that the float's own text hides, so converting a float to double before formatting
  // changes the output.
  CheckAll({
      {1.0 / 3.0, "", "0.333333333333333"},
      {2.0 / 3.0, "", "0.666666666666667"},
      {1e15, "", "1E+15"},
      {123456789012345.0, "", "123456789012345"},
      {1e-5, "", "1E-05"},
      {0.0001, "", "0.0001"},
      {12345678.9, "", "12345678.9"},
      {100.0, "", "100"},
      {-0.0, "", "0"},
      {1e100, "", "1E+100"},
      {5e-324, "", "4.94065645841247E-324"},
      {static_cast<double>(0.1f), "", "0.100000001490116"},
  });
  EXPECT_EQ(ToString(42), "42");
  EXPECT_EQ(ToString(true), "True");
  EXPECT_EQ(ToString(std::string("x")), "x");
}

TEST(FormatTest, CustomFormats) {
  // "0" forces a digit and "#" shows only a significant one, so 0.0 under "#" is empty text.
  // Commas after the last integer digit each divide by 1000: "#,##0,," turns 1234567890 into
  // 1,234.56789 and then "1,235". "%" multiplies by 100. An E without exponent digits after it is
  // plain text, and a minus sign goes before leading literal text.
  CheckAll({
      {1234.5678, "0.00", "1234.57"},
      {5, "0.00", "5.00"},
      {0.5, "0.##", "0.5"},
      {2.0, "0.##", "2"},
      {0.001, "0.##", "0"},
      {-0.001, "0.##", "0"},
      {0.5, "#.#", ".5"},
      {0.0, "#", ""},
      {5, "00", "05"},
      {3.14159, "00.0", "03.1"},
      {1234567, "#,0", "1,234,567"},
      {1234567.5, "#,0", "1,234,568"},
      {-1234, "#,##0", "-1,234"},
      {1234.5, "#,##0.00", "1,234.50"},
      {5, "000,000", "000,005"},
      {12345, "0,.0", "12.3"},  // a comma before the point divides by 1000
      {1234567890, "#,##0,,", "1,235"},
      {0.25, "0%", "25%"},
      {0.5, "0 %", "50 %"},
      {3.5, "'$'0.00", "$3.50"},
      {5, "\\#0", "#5"},
      {5, "\"n=\"0", "n=5"},
      {12345, "0.00E+00", "1.23E+04"},
      {0.00012, "0.0e0", "1.2e-4"},
      {5, "0E", "5E"},
      {1e20, "0.00", "100000000000000000000.00"},
      {-1234, "x0y", "-x1234y"},
      {42, "[0]", "[42]"},
  });
}

TEST(FormatTest, CustomFormatLayouts) {
  // Digits fill the placeholders from the right, which puts separators inside a number: 123456
  // becomes "12-34-56". With an exponent, the integer placeholders set the mantissa's size, so
  // "#0.0e0" writes 987654 as "98.8e4". "e+00" shows a plus sign where "e0" shows none.
  CheckAll({
      {0.086, "#0.##%", "8.6%"},
      {0.3697, "%#0.00", "%36.97"},
      {86000, "0.###E+0", "8.6E+4"},
      {1503.92311, "0.0##e+00", "1.504e+03"},
      {1.8901385E-16, "0.0e+00", "1.9e-16"},
      {987654, "#0.0e0", "98.8e4"},
      {123456, "[##-##-##]", "[12-34-56]"},
      {1234567890, "(###) ###-####", "(123) 456-7890"},
      {1234567890, "#,,,", "1"},
      {0.45678, "#.##", ".46"},
      {1.0f / 3.0f, "0.000000000", "0.333333300"},  // a float has 7 digits to show
  });
}

TEST(FormatTest, CustomFormatSections) {
  // Sections are for positive, negative and zero values. A filled negative section replaces the
  // sign, so -5 under "0;(0)" is "(5)". Zero uses the first section when the third is missing or
  // empty, and a quoted semicolon doesn't separate sections.
  CheckAll({
      {5, "0;(0)", "5"},
      {-5, "0;(0)", "(5)"},
      {0, "0;(0);zero", "zero"},
      {-0.4, "0;(0);zero", "zero"},  // rounds to zero: the zero section applies
      {-2.5, "0.0;minus 0.0", "minus 2.5"},
      {-1, "0.00;", "-1.00"},  // empty negative section: the first, with a sign
      {0, "0;-0;", "0"},
      {3, "';'0;x", ";3"},
      {-1234.5, "#,##0.00;(#,##0.00);Zero", "(1,234.50)"},
      {0.0, "#,##0.00;(#,##0.00);Zero", "Zero"},
  });
}

TEST(FormatTest, UnknownNumberFormatThrows) {
  // A letter can suit one type and not another: D and X need an integer, R a floating-point value.
  EXPECT_THROW(ToString(1.5, "D2"), FormatError);
  EXPECT_THROW(ToString(1.5f, "X"), FormatError);
  EXPECT_THROW(ToString(15, "R"), FormatError);
  EXPECT_THROW(ToString(15, "Q"), FormatError);
  EXPECT_THROW(ToString(1.5, "Z1"), FormatError);
  EXPECT_EQ(ToString(15, "Q123"), "Q123");  // too long for a standard format: custom, all literal but digits
}

}  // namespace
}  // namespace engine
