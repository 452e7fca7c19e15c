// What the story windows show: row progress, the path's stops, the ticket picker and reward cells.
#include "src/quests/story_rules.h"

#include <gtest/gtest.h>

namespace {

using StoryRules::Stop;

// Checks the rules behind the story windows with plain numbers, without a window or a payload.
// Progress text, path stops, reward cells and block heights depend on their arguments alone, so a
// case is one call. Pager and Picker keep state: a Pager is opened, given a direction by its flags
// and run by Frame until they clear, and a Picker changes its n through Add and Subtract.
TEST(StoryRulesTest, ARowShowsTheWholePercentDone) {
  const std::tuple<int, int, const char*> cases[] = {{5, 2, "60%"}, {5, 5, "0%"}, {3, 0, "100%"}, {3, 2, "33%"}};
  for (auto [total, left, text] : cases) EXPECT_EQ(StoryRules::ProgressText(total, left), text) << total << " " << left;
}

TEST(StoryRulesTest, EightMissionsWithThreeLeft) {
  const Stop::Kind kinds[] = {Stop::Done, Stop::Done, Stop::Done, Stop::Done, Stop::Done,
                              Stop::Current, Stop::ToCome, Stop::ToCome};
  for (int i = 0; i < 8; ++i) {
    // Three left of eight means five done, so index 5 is the current stop. Names count from there,
    // 0 for index 5 and 2 for index 7, with -1 for a done stop. Index 7 draws no line because no
    // stop follows it.
    Stop s = StoryRules::StopAt(i, 8, 3);
    EXPECT_EQ(s.kind, kinds[i]) << i;
    EXPECT_EQ(s.colourLine, i < 5) << i;
    EXPECT_EQ(s.grayLine, i >= 5 && i < 7) << i;
  }
  EXPECT_EQ(StoryRules::StopAt(5, 8, 3).name, "0");
  EXPECT_EQ(StoryRules::StopAt(7, 8, 3).name, "2");
  EXPECT_EQ(StoryRules::StopAt(2, 8, 3).name, "-1");
  EXPECT_EQ(StoryRules::StopAt(3, 3, 3).kind, Stop::Hidden);
}

TEST(StoryRulesTest, ThePathPagesWithMoreThanFiveMissionsAndSettlesOnTheNearerPage) {
  EXPECT_FALSE(StoryRules::Pages(5));
  EXPECT_TRUE(StoryRules::Pages(6));
  struct Case {
    const char* what;
    float from;
    bool toRight, toLeft, autoMove;
    float to;         // where the value settles
    bool left, right;  // the buttons then
  };
  const Case cases[] = {
      {"the right button", 0, true, false, false, 1, true, false},
      {"the left button", 1, false, true, false, 0, false, true},
      {"a drag released past the middle", 0.6f, false, false, true, 1, true, false},
      {"a drag released short of it", 0.4f, false, false, true, 0, false, true},
      {"a drag released on the middle", 0.5f, false, false, true, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoryRules::Pager p;
    p.Open(8);
    EXPECT_TRUE(p.rightShown);
    EXPECT_FALSE(p.leftShown);
    p.value = c.from;
    p.toRight = c.toRight;
    p.toLeft = c.toLeft;
    p.autoMove = c.autoMove;
    int frames = 0;
    // The bound of 100 ends the loop should a flag not clear; the full way takes 1 / 0.02 = 50
    // frames.
    for (; frames < 100 && (p.toRight || p.toLeft || p.autoMove); ++frames) p.Frame();
    // Compared exactly: the value has to land on 0 or 1 itself, whatever error the float steps
    // gather.
    EXPECT_EQ(p.value, c.to);
    EXPECT_LE(frames, 51);  // 0.02 a frame
    EXPECT_GE(frames, 2);
    EXPECT_EQ(p.leftShown, c.left);
    EXPECT_EQ(p.rightShown, c.right);
    // Resting at an end, a frame changes nothing.
    p.Frame();
    EXPECT_EQ(p.value, c.to);
  }
  StoryRules::Pager five;
  five.Open(5);
  EXPECT_FALSE(five.rightShown);
  // Between the ends the buttons stay as they are.
  five.value = 0.3f;
  five.SetButtons();
  EXPECT_FALSE(five.rightShown || five.leftShown);
}

TEST(StoryRulesTest, ThePickerStaysWithinTheLimitAndChargesTheTruncatedPrice) {
  // The fields are n, the tickets held, the limit and the price; 4 held and 1 picked already make
  // 5.
  StoryRules::Picker p{1, 4, 5, 10.7};
  EXPECT_FALSE(p.CanAdd());  // one below the limit: plus changes nothing
  p.Add();
  EXPECT_EQ(p.n, 1);
  StoryRules::Picker q{1, 1, 5, 10.7};
  EXPECT_FALSE(q.CanSubtract());
  q.Add();
  q.Add();
  q.Add();
  q.Add();
  EXPECT_EQ(q.n, 4);
  // The price is cut before multiplying, 4 x 10; cutting the product 42.8 would give 42.
  EXPECT_EQ(q.Charge(), 40);  // mended: the line showed n x 10.7 while n x 10 was charged
  q.Subtract();
  EXPECT_EQ(q.n, 3);
}

TEST(StoryRulesTest, RewardCells) {
  auto random = StoryRules::CellFor("random", 0, "", 0);
  EXPECT_EQ(random.sprite, "mission_rewards_mystery");
  EXPECT_EQ(random.tooltipItemId, 0);
  EXPECT_EQ(random.count, "");
  auto debris = StoryRules::CellFor("7212100000001", 3, "i12000001", 12000001);
  EXPECT_TRUE(debris.debrisBg);
  EXPECT_EQ(debris.sprite, "i12000001");
  EXPECT_EQ(debris.count, "3");
  EXPECT_FALSE(StoryRules::CellFor("0721111000001", 5, "coin", 11000001).debrisBg);
}

TEST(StoryRulesTest, SpecialRewardBlocksGrowByLinesOfFour) {
  // No rewards still take one line's height, and the steps are uneven: 130 for the second line,
  // 127 for the third.
  const std::pair<int, int> cases[] = {{0, 139}, {4, 139}, {5, 269}, {8, 269}, {9, 396}};
  for (auto [n, h] : cases) EXPECT_EQ(StoryRules::BlockHeight(n), h) << n;
}

}  // namespace
