/*
 * Checks the text and date helpers against tables of inputs and exact results: countdowns,
 * calendar parts, server and local days, colour tags, short counts, query parameters, number lists
 * and language suffixes. Where a result depends on a time offset or on the game language, the test
 * sets that source first and then calls the helper, which is expected to follow later changes. The
 * cases sit mostly at the borders where a unit, day or format switches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/world.h"
#include "src/core/date_time_extend.h"
#include "src/core/language_extends.h"
#include "src/core/server_time.h"
#include "src/core/string_format.h"
#include "src/core/string_x.h"
#include "src/core/time_string_format.h"

namespace {

TEST(TimeStringFormatTest, CountdownTextsAtTheUnitSwitches) {
  struct Case {
    int seconds;
    int mode;
    const char* text;
  };
  // Mode 0 shows the two largest units, even when the second is zero: 90061 is 86400 + 3600 + 60 +
  // 1, so it reads "1d1h" and the rest is dropped. Mode 1 leaves out a zero second unit, so 7230,
  // which is 2h 0m 30s, reads "2h", and zero gives an empty text. Modes 2 and -1 give an empty
  // text.
  const Case cases[] = {
      {59, 0, "59s"},        {60, 0, "1m0s"},      {125, 0, "2m5s"},      {3599, 0, "59m59s"},
      {3600, 0, "1h0m"},     {86399, 0, "23h59m"}, {86400, 0, "1d0h"},    {90061, 0, "1d1h"},
      {-5, 0, "0s"},         {0, 1, ""},           {59, 1, "59s"},        {61, 1, "1m1s"},
      {3600, 1, "1h"},       {3720, 1, "1h2m"},    {7230, 1, "2h"},       {86400, 1, "1d"},
      {90061, 1, "1d1h"},    {5, 2, ""},           {5, -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeStringFormat::Format(c.seconds, c.mode), c.text) << c.seconds << " mode " << c.mode;
  EXPECT_EQ(TimeStringFormat::FormatCDTime(125, true), "2m 5s");
  // A negative value passes through here, while Format in mode 0 turns it into "0s".
  EXPECT_EQ(TimeStringFormat::FormatCDTime(-5, false), "-5s");
}

TEST(TimeStringFormatTest, DateTextsInUtcAndLocalTime) {
  engine::testing::World world;
  // 2017-03-05 23:30:00 UTC
  const int s = 1488756600;
  EXPECT_EQ(TimeStringFormat::FormatDateTime(s, 0), "2017-03-05");
  world.clock().SetLocalOffset(3600);
  // One hour ahead, 23:30 UTC becomes 00:30 of the next day. The offset of -23 hours below gives
  // 00:30 of the 5th, so the date goes back.
  EXPECT_EQ(TimeStringFormat::FormatDateTime(s, 1), "2017-03-06");
  world.clock().SetLocalOffset(-86400 + 3600);
  EXPECT_EQ(TimeStringFormat::FormatDateTime(s, 1), "2017-03-05");
  EXPECT_EQ(TimeStringFormat::FormatDateTime(0, 0), "1970-01-01");
}

TEST(DateTimeTest, CalendarPartsAcrossDayBoundaries) {
  struct Case {
    std::int64_t seconds;
    int y, mo, d, h, mi, se;
  };
  const Case cases[] = {
      {0, 1970, 1, 1, 0, 0, 0},
      {86399, 1970, 1, 1, 23, 59, 59},
      {86400, 1970, 1, 2, 0, 0, 0},
      {951782400, 2000, 2, 29, 0, 0, 0},    // leap day
      {4102444799, 2099, 12, 31, 23, 59, 59},  // past the 32-bit limit
      {-1, 1969, 12, 31, 23, 59, 59},
  };
  for (const Case& c : cases) {
    // For -1 the division into days has to round down: rounding towards zero would land on 1
    // January 1970 and not on the last second of 1969.
    DateTime t = DateTime::FromTicks(DateTime::kUnixEpochTicks + c.seconds * DateTime::kTicksPerSecond);
    EXPECT_EQ((std::vector<int>{t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second()}),
              (std::vector<int>{c.y, c.mo, c.d, c.h, c.mi, c.se}))
        << c.seconds;
    // The reverse way, from parts back to the same moment, so both conversions must agree on leap
    // days and on dates before 1970.
    EXPECT_EQ(DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.se), t) << c.seconds;
  }
}

TEST(DateTimeExtendTest, ServerDaysFollowTheServerOffset) {
  engine::testing::World world;
  ServerTime::Instance().SetTimezoneOffset(8 * 3600);
  const std::int64_t s = 1488756600;  // 23:30 UTC
  // At eight hours ahead, 23:30 UTC on the 5th is 07:30 on the 6th, so the server day that holds
  // this moment began at midnight of the 6th.
  DateTime midnight = DateTimeExtend::Get0ClockTime(s, false);
  EXPECT_EQ((std::vector<int>{midnight.Year(), midnight.Month(), midnight.Day(), midnight.Hour()}),
            (std::vector<int>{2017, 3, 6, 0}));
  // Start of that server day in seconds since 1970: 16:00 UTC of the 5th.
  EXPECT_EQ(DateTimeExtend::To1970Time(midnight, false), 1488729600);
  for (std::int64_t x : {std::int64_t{0}, s, std::int64_t{4102444799}, std::int64_t{-12345}})
    EXPECT_EQ(DateTimeExtend::To1970Time(DateTimeExtend::ToDateTimeFrom1970(x, false), false), x);
  // Passing true selects the local clock offset instead of the server's: 23:30 less five hours is
  // 18:30, hence the hour 18 below.
  world.clock().SetLocalOffset(-5 * 3600);
  EXPECT_EQ(DateTimeExtend::To1970Time(DateTimeExtend::ToDateTimeFrom1970(s, true), true), s);
  EXPECT_EQ(DateTimeExtend::ToDateTimeFrom1970(s, true).Hour(), 18);
  // The offset is read on every call.
  ServerTime::Instance().SetTimezoneOffset(0);
  EXPECT_EQ(DateTimeExtend::ToDateTimeFrom1970(s, false).Hour(), 23);
}

TEST(StringFormatTest, ColourTagsAndCounters) {
  EXPECT_EQ(StringFormat::FormatFontColor("Lv.3", "ff0000"), "[ff0000]Lv.3[-]");
  // A count below the total takes the first colour; from the second line on, a count that reaches
  // the total takes the second, which the total always has here. A total of -1 gives the bare
  // number without tags.
  EXPECT_EQ(StringFormat::FormatFontColorStr(3, 5, "ff0000", "ffffff"), "[ff0000]3[-][ffffff]/5[-]");
  EXPECT_EQ(StringFormat::FormatFontColorStr(5, 5, "ff0000", "ffffff"), "[ffffff]5[-][ffffff]/5[-]");
  EXPECT_EQ(StringFormat::FormatFontColorStr(7, -1, "ff0000", "ffffff"), "7");
  // Brackets are stripped, and empty or non-numeric entries are skipped without an error.
  EXPECT_EQ(StringFormat::ToIntList("[1,2,,x,3]"), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(StringFormat::ToIntList("").empty());
}

TEST(StringXTest, Quantize) {
  struct Case {
    int count;
    const char* text;
  };
  // The unit is chosen before rounding to one decimal: 9999 is still below 10000, so it stays in k
  // and 9.999 rounds up to "10.0k". From 10000 on the divisor is 10000, so 12345 gives 1.2345 and
  // "1.2w".
  const Case cases[] = {{-5, "-5"}, {999, "999"}, {1000, "1.0k"}, {1500, "1.5k"}, {9999, "10.0k"},
                        {10000, "1.0w"}, {12345, "1.2w"}, {2147483647, "214748.4w"}};
  for (const Case& c : cases) EXPECT_EQ(StringX::Quantize(c.count), c.text) << c.count;
}

TEST(StringXTest, QueryParameters) {
  EXPECT_EQ(StringX::GetParam("http://h:8080/game?dev=master&x=1", "dev"), "master");
  // The value ends before the fragment and is percent-decoded, so %20 comes back as a space.
  EXPECT_EQ(StringX::GetParam("http://h/game?a=1&dev=a%20b#frag", "dev"), "a b");
  EXPECT_EQ(StringX::GetParam("http://h/game?dev=first&dev=second", "dev"), "first");
  EXPECT_EQ(StringX::GetParam("http://h/game", "dev"), "");
  EXPECT_EQ(StringX::GetParam("http://h/game?x=1", "dev"), "");
  EXPECT_EQ(StringX::GetParam("", "dev"), "");
}

TEST(StringXTest, ListsAndSplits) {
  EXPECT_EQ(StringX::WipeQuotationMark("\"abc\""), "abc");
  EXPECT_EQ(StringX::WipeQuotationMark(""), "");
  // Empty input gives no value at all, which callers can tell apart from an empty list.
  EXPECT_FALSE(StringX::ToListInt("").has_value());
  EXPECT_EQ(*StringX::ToListInt("\"[4,x,5]\""), (std::vector<int>{4, 5}));
  EXPECT_EQ(StringX::ListIntToString({1, 2, 3}), "1,2,3");
  EXPECT_EQ(StringX::ListIntToString({}), "");
  // Outer spaces are trimmed and missing places are filled with the last argument up to the
  // requested count. Unlike the list parsers, Split throws on a part that is not a number and on
  // more parts than requested.
  EXPECT_EQ(StringX::Split(" 1_2 ", "_", 3, -1), (std::vector<int>{1, 2, -1}));
  EXPECT_EQ(StringX::Split("", "_", 2, 9), (std::vector<int>{9, 9}));
  EXPECT_THROW(StringX::Split("1_a", "_", 3, 0), std::invalid_argument);
  EXPECT_THROW(StringX::Split("1_2_3", "_", 2, 0), std::out_of_range);
  // The four-byte UTF-8 sequence is removed while the three-byte one after it stays, so ordinary
  // non-ASCII text survives.
  EXPECT_EQ(StringX::RemoveEmoji("ok\xF0\x9F\x98\x80!\xE4\xBD\xA0"), "ok!\xE4\xBD\xA0");
}

}  // namespace

namespace {

TEST(LanguageExtendsTest, SpriteSuffixOfTheGameLanguage) {
  engine::testing::World world;
  EXPECT_EQ(LanguageExtends::AutoLanguageSpriteName("btn_go"), "btn_go");
  int language = 1;
  // The source reads language by reference, so changing the variable in the loop is enough if the
  // helper asks the source on each call. Index 9 has no suffix and falls back to the plain name,
  // as 1 does.
  LanguageExtends::SetLanguageSource([&] { return language; });
  const std::pair<int, const char*> cases[] = {{1, "btn_go"}, {2, "btn_go_de"}, {3, "btn_go_fr"},
                                               {4, "btn_go_es"}, {5, "btn_go_pt"}, {9, "btn_go"}};
  for (auto [index, name] : cases) {
    language = index;
    EXPECT_EQ(LanguageExtends::AutoLanguageSpriteName("btn_go"), name) << index;
  }
}

}  // namespace
