/*
 * Checks the helpers that turn numbers, ids and config rows into display text, mostly through
 * tables of inputs and wanted results. The pure helpers need no set-up. The condition texts draw
 * on two sources outside the call, item names from WidgetData and localized strings from UIText,
 * so a fixture replaces both with stubs that echo the id they are asked for. The results then show
 * which id or key was looked up. Label colouring is checked on a real Label in a testing World.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/testing/world.h"
#include "engine/ui/label.h"
#include "src/config/rows/Bm_task_conditionConfig.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/debug_color.h"
#include "src/ui/widgets/text_format.h"
#include "src/ui/widgets/ui_label_x.h"
#include "src/ui/widgets/widget_data.h"

namespace {

// The id is part of the returned name, so a wanted text such as "item11000001" proves which id was
// parsed out of the row.
class TextNames : public WidgetData {
 public:
  std::string ItemName(int id) override { return "item" + std::to_string(id); }
};

// Values from 10000 are shown in thousands with K, and from 100000 in ten-thousands with W. The
// division drops the remainder: 99999 gives 99K and 123456 gives 12W. Negative values are never
// shortened.
TEST(TextFormatTest, NumberShortForms) {
  struct Case {
    int value;
    const char* want;
  } cases[] = {{0, "0"},         {9999, "9999"},     {10000, "10K"},        {99999, "99K"},
               {100000, "10W"}, {123456, "12W"},    {-50000, "-50000"},    {2147483647, "214748W"}};
  for (const Case& c : cases) EXPECT_EQ(Utility::GetNumberString(c.value), c.want) << c.value;
}

// The letters count without a zero digit, as spreadsheet columns do: 53 = 2 * 26 + 1 gives BA, and
// 703 = 676 + 26 + 1 gives AAA. Values below 1 have no letters.
TEST(TextFormatTest, SpreadsheetLetters) {
  struct Case {
    int value;
    const char* want;
  } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {0, ""}, {-3, ""}};
  for (const Case& c : cases) EXPECT_EQ(Utility::ToAlphabet(c.value), c.want) << c.value;
}

// An id must split at the underscore into exactly two parts, or both results are -1. Each part is
// then parsed alone, so "x_3" loses its first number but keeps index 3.
TEST(TextFormatTest, QueueIdsAndIntegerLists) {
  struct Case {
    const char* id;
    int deco, index;
  } cases[] = {{"12_3", 12, 3}, {"12", -1, -1}, {"1_2_3", -1, -1}, {"x_3", -1, 3}, {"_", -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Utility::ToFlowerMakeDecoId(c.id), c.deco) << c.id;
    EXPECT_EQ(Utility::ToFlowerMakeIndex(c.id), c.index) << c.id;
  }
  // Entries that do not parse are dropped, not replaced by 0, so positions in the result need not
  // match the input. A leading space is accepted; 99999999999 does not fit an int.
  EXPECT_THAT(Utility::StringList2IntList({"1", "x", " 2", "", "99999999999"}), testing::ElementsAre(1, 2));
}

TEST(TextFormatTest, ProfileInfo) {
  struct Info {
    std::string info;
  };
  // The stored text may be wrapped in quotes, which are removed before parsing. An empty quoted
  // text counts as 0, while text that is no number gives -1, the same as a missing key.
  std::map<std::string, Info> dict{{"a", {"\"12\""}}, {"b", {"\"\""}}, {"c", {"x"}}, {"d", {"7"}}};
  EXPECT_EQ(Utility::GetProfileInfo(&dict, "a"), 12);
  EXPECT_EQ(Utility::GetProfileInfo(&dict, "b"), 0);
  EXPECT_EQ(Utility::GetProfileInfo(&dict, "c"), -1);
  EXPECT_EQ(Utility::GetProfileInfo(&dict, "d"), 7);
  EXPECT_EQ(Utility::GetProfileInfo(&dict, "missing"), -1);
  using Dict = std::map<std::string, Info>;
  // The map type is spelled out because it cannot be deduced from nullptr.
  EXPECT_EQ(Utility::GetProfileInfo<Dict>(nullptr, "a"), -1);
}

// A reset is due when current and last fall into different periods counted from start. For {100,
// 50, 160, 140}, 60 / 50 is period 1 and 40 / 50 is period 0, so it is. With start 1000 and last
// 999 the period must be -1; plain integer division would give 0 and miss that reset. An interval
// of 0 never resets.
TEST(TextFormatTest, PeriodicResets) {
  struct Case {
    int start, interval, current, last;
    bool want;
  } cases[] = {
      {0, 86400, 86400, 86399, true},
      {0, 86400, 86399, 0, false},
      {100, 50, 160, 140, true},
      // The reset at startTime itself, seen from before it (floor division).
      {1000, 86400, 1000, 999, true},
      {1000, 86400, 999, 500, false},
      {0, 0, 10, 5, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utility::IsReset(c.start, c.interval, c.current, c.last), c.want)
        << c.start << " " << c.interval << " " << c.current << " " << c.last;
}

TEST(TextFormatTest, SmallTextHelpers) {
  // Both end characters are removed whatever they are, and at least one must remain, so two
  // characters give no result.
  EXPECT_EQ(Utility::ClipStringStartAndEnd("ab"), std::nullopt);
  EXPECT_EQ(Utility::ClipStringStartAndEnd("abc"), "b");
  EXPECT_EQ(Utility::ClipStringStartAndEnd("\"12\""), "12");
  EXPECT_EQ(Utility::GetStringParamNum("{0} of {1}"), 2);
  EXPECT_FALSE(Utility::IsTextContainsParam("none"));
}

class ConditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WidgetData::Set(&names);
    UIText::SetSource([](const std::string& id) { return "<" + id + ">"; });
  }
  // The text source is shared by the whole program, so it is taken out again for the tests that
  // follow.
  void TearDown() override { UIText::SetSource(nullptr); }
  engine::testing::World world;
  TextNames names;
};

TEST_F(ConditionTest, ConditionTexts) {
  using Row = Bellmeadow::Config::Bm_task_conditionConfig;
  // The last ten characters of the content hold the item id and those before them the action code:
  // "120011000001" is action 12 with item 11000001. The count fills {0} and the name fills {1}.
  auto row = [](std::string content, int count, std::vector<int> values = {}) {
    Row r;
    r.content = std::move(content);
    r.count = count;
    r.values = std::move(values);
    return r;
  };
  struct Case {
    const char* what;
    std::string input;
    Row cfg;
    std::string want;
  } cases[] = {
      {"no parameter", "Plant", row("1000010001", 3), "Plant"},
      {"one parameter ignores the content", "Plant {0}", row("bad", 3), "Plant 3"},
      {"item name", "Make {0} {1}", row("120011000001", 4), "Make 4 item11000001"},
      {"id from the values", "Make {0} {1}", row("129999999999", 2, {17000003}), "Make 2 item17000003"},
      {"action 16 has no name", "Visit {0}{1}", row("160011000001", 5), "Visit 5"},
      {"story without its table", "Read {0}{1}", row("260011000001", 1), "Read 1"},
      {"ten characters: empty action code", "A {0} {1}", row("0011000001", 1), ""},
      {"shorter than ten", "A {0} {1}", row("12", 1), ""},
      {"action code not a number", "A {0} {1}", row("x0011000001", 1), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utility::GetFormatConditionText(c.input, &c.cfg), c.want) << c.what;
  EXPECT_EQ(Utility::GetFormatConditionText("Make {0}", nullptr), "Make {0}");

  EXPECT_EQ(Utility::GetConditionText("", 3), "Grow 3 item0");
  EXPECT_EQ(Utility::GetConditionText("0", 3), "Grow 3 item0");
  EXPECT_EQ(Utility::GetConditionText("5", 3), std::nullopt);
  EXPECT_EQ(Utility::GetConditionText("x", 3), std::nullopt);

  EXPECT_EQ(Utility::GetCurrentNotEnoughText(10000001), "<common_hint_txt3>");
  EXPECT_EQ(Utility::GetCurrentNotEnoughText(11000001), "<common_hint_txt2>");
  // 18000001 and 18000002 give different keys, so the leading digits alone do not decide the text.
  EXPECT_EQ(Utility::GetCurrentNotEnoughText(18000001), "<guild_point_not>");
  EXPECT_EQ(Utility::GetCurrentNotEnoughText(18000002), "<common_hint_txt4>");
  EXPECT_EQ(Utility::GetCurrentNotEnoughText(12000001), "");
}

TEST(UILabelXTest, ColourTags) {
  engine::testing::World world;
  auto* label = engine::Object::Create("l")->AddComponent<engine::ui::Label>();
  struct Case {
    void (*fn)(engine::ui::Label*, std::string_view);
    const char* want;
  } cases[] = {{UILabelX::WhiteText, "[ffffffff]x[-]"}, {UILabelX::RedText, "[ff3000ff]x[-]"},
               {UILabelX::GreenText, "[00ff3cff]x[-]"}, {UILabelX::GrayText, "[7f7f7fff]x[-]"},
               {UILabelX::BrownText, "[8b7556ff]x[-]"}, {UILabelX::BlackText, "[000000ff]x[-]"}};
  for (const Case& c : cases) {
    c.fn(label, "x");
    EXPECT_EQ(label->text(), c.want);
  }
  // The caller's colour code goes into the tag as it is, here without the alpha digits the fixed
  // colours carry.
  UILabelX::CustomText(label, "ff0000", "content");
  EXPECT_EQ(label->text(), "[ff0000]content[-]");
  UILabelX::WhiteText(nullptr, "x");  // nothing without a label
}

}  // namespace

namespace {

TEST(DebugColorTest, RedLineWithTheTimeOfDay) {
  EXPECT_EQ(Utility::DebugColorLine("boom", ((13 * 60 + 4) * 60 + 5) * 1000LL + 7),
            "<color=#FF0000>boom</color>   13:04:05:007");
  // The time is in milliseconds and wraps at 24 hours, so one millisecond past a full day reads as
  // 00:00:00:001.
  EXPECT_EQ(Utility::DebugColorLine("x", 24LL * 3600 * 1000 + 1), "<color=#FF0000>x</color>   00:00:00:001");
}

}  // namespace
