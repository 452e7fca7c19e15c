// The server's reading of the chain, speed-up and level tables.
#include <gtest/gtest.h>

#include "server/api/building_content.h"
#include "server/api/game_content.h"
#include "server/api/speedup_table.h"

namespace server {
namespace {

using wire::Json;

TEST(BuildingContentTest, TierLimitsReadAsTheTableWritesThem) {
  struct Case {
    const char* text;
    std::int64_t limit;
  };
  // Quotes and surrounding spaces are ignored and a sign is read, but one stray letter makes the
  // whole text 0: 12a is not 12. 99999999999 gives 0 as well, although the result type could hold
  // it.
  const Case cases[] = {{"300", 300}, {"\"300\"", 300}, {"\"\"120", 120}, {" 12 ", 12}, {"+7", 7}, {"-5", -5},
                        {"", 0},      {"abc", 0},       {"12a", 0},       {"\"", 0},   {"99999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseTierLimit(c.text), c.limit) << c.text;
}

TEST(BuildingContentTest, PricesAreTheLastReachedTierAndLevelsFollowTheTable) {
  MapContent::Tables t;
  auto cell = [](const char* limit, int cost) { return Json{{"timeLimit", limit}, {"cost", cost}}; };
  t["Bm_game_speedupConfig"] = Json::array(
      {{{"coolDownId", 1}, {"gemCosts", {cell("10", 1), cell("60", 3), cell("\"600\"", 9)}}},
       // A smaller limit after a larger one wins wherever both are reached.
       {{"coolDownId", 2}, {"gemCosts", {cell("60", 5), cell("0", 2)}}},
       // One cell without a limit is no tier at all.
       {{"coolDownId", 3}, {"gemCosts", {cell("", 4)}}},
       {{"coolDownId", 1}, {"gemCosts", {cell("0", 50)}}}});
  t["Module_profile_levelConfig"] = Json::array({{{"level", 1}, {"exp", 0}}, {{"level", 2}, {"exp", 10}},
                                                 {{"level", 3}, {"exp", 30}}, {{"level", 4}, {"exp", 60}}});
  BuildingContent b = BuildingContent::FromJson(t);
  SpeedupTable tiers = SpeedupTable::FromJson(t);
  struct Price {
    int coolDownId;
    std::int64_t left;
    std::int64_t cost;
  };
  // The price is that of the last cell in table order whose limit the seconds left have reached:
  // at 59 seconds id 1 has reached 10 but not 60, so 1. Id 2 at 100 has reached both 60 and 0, and
  // the later cell's 2 wins over 5. The second row for id 1 is ignored, or 9 seconds would cost
  // 50. An unknown id costs 0.
  const Price prices[] = {{1, 9, 0}, {1, 10, 1}, {1, 59, 1}, {1, 60, 3}, {1, 600, 9}, {1, -1, 0},
                          {2, 0, 2}, {2, 100, 2}, {3, 100, 0}, {7, 100, 0}};
  for (const Price& p : prices) EXPECT_EQ(tiers.Price(p.coolDownId, p.left), p.cost) << p.coolDownId << "/" << p.left;

  struct Level {
    std::int64_t from, exp, level;
  };
  // The highest level a player reaches is the one below the table's highest.
  const Level levels[] = {{1, 9, 1}, {1, 10, 2}, {1, 29, 2}, {1, 30, 3}, {1, 1000, 3}, {3, 0, 3}, {2, 5, 2}};
  // The search starts from the player's level and does not lower it: level 3 with 0 experience
  // stays 3. Experience 1000 is past level 4's 60 but stops at 3.
  for (const Level& l : levels) EXPECT_EQ(b.LevelFor(l.from, l.exp), l.level) << l.from << "/" << l.exp;
  EXPECT_EQ(BuildingContent::FromJson({}).LevelFor(1, 1000), 1);
}

TEST(BuildingContentTest, ChainRowsKnowTheirCostsAndTheRowLeadingToThem) {
  MapContent::Tables t;
  auto row = [](int id, int next, const char* cost1, const char* cost2) {
    return Json{{"buildingDefId", id},       {"upgradeBuildingId", next}, {"upgradeType", 1},
                {"upgradeItemId_1", cost1},  {"upgradeItemCount_1", 2},   {"upgradeItemId_2", "-1"},
                {"upgradeItemCount_2", 0},   {"upgradeItemId_3", cost2},  {"upgradeItemCount_3", 3}};
  };
  t["Bm_building_upgradeConfig"] =
      Json::array({row(1, 3, "0740143010001", "0600143010003"), row(2, 3, "", ""), row(3, -1, "-1", "0741111000001")});
  BuildingContent b = BuildingContent::FromJson(t);
  ASSERT_TRUE(b.Step(1));
  // A slot of -1 is skipped and the rest close up, so costs[1] is the row's third slot. The first
  // three digits of an entity are the behaviour and the last eight the item: 0740143010001 gives
  // 74 and 43010001.
  ASSERT_EQ(b.Step(1)->costs.size(), 2u);
  EXPECT_EQ(b.Step(1)->costs[0].behaviour, 74);
  EXPECT_EQ(b.Step(1)->costs[0].cost.itemDefId, 43010001);
  EXPECT_EQ(b.Step(1)->costs[1].behaviour, 60);
  EXPECT_EQ(b.Step(1)->costs[1].cost.amount, 3);
  EXPECT_EQ(b.Step(3)->costs[0].cost.kind, Cost::kCoins);
  EXPECT_EQ(b.Leading(3), b.Step(1));  // the first of two rows leading to it
  EXPECT_EQ(b.Leading(1), nullptr);
  EXPECT_EQ(b.Step(9), nullptr);
  // A cost text that is no entity stops the load instead of being dropped from the costs.
  t["Bm_building_upgradeConfig"][0]["upgradeItemId_1"] = "12345";
  EXPECT_THROW(BuildingContent::FromJson(t), ContentError);
}

}  // namespace
}  // namespace server
