/*
 * Pins down how the gem price of a remaining wait is picked from a row of tiers, and how a
 * building's construction state follows from its chain rows, its end second and a few flags. The
 * helpers build rows in memory, so the pricing and state tests hand them straight to the code they
 * check and load no configuration. Most checks are tables of inputs with the expected answer.
 * Where several conditions hold in one case, the expected value records which of them goes first.
 */
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/buildings/building_chain.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/map/map_ctrller.h"

namespace {

using Bellmeadow::Config::Bm_game_speedupConfig;
using Row = BuildingChain::Row;

// The cells keep the order and the raw text they are given, because the tests depend on both:
// later tiers override earlier ones, and quoted or unreadable limits must reach the parser as
// written.
Bm_game_speedupConfig Tiers(std::vector<std::pair<std::string, int>> cells) {
  Bm_game_speedupConfig r;
  r.coolDownId = 1;
  for (auto& [t, c] : cells) r.gemCosts.push_back({t, c});
  return r;
}

// Quotes and surrounding blanks are dropped and a sign is read, but a leftover character spoils
// the whole text: "12x" gives 0, not 12. A result of 0 therefore means either a real zero or a
// text that could not be read.
TEST(TimeLimit, ParsesQuotedSignedAndBadTexts) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"300", 300}, {"\"300\"", 300}, {"\"\"60\"", 60}, {" 45 ", 45}, {"-5", -5}, {"+7", 7}, {"abc", 0}, {"", 0}, {"12x", 0}};
  for (const auto& [text, want] : cases) EXPECT_EQ(ParseTimeLimit(text), want) << text;
}

TEST(SpeedupConfigInfo, PricesTheLastReachedTierInTableOrder) {
  engine::testing::World world;
  const auto row = Tiers({{"0", 1}, {"\"60\"", 3}, {"300", 8}});
  const SpeedupConfigInfo info(&row);
  // A limit counts as reached at its own second: 59 still costs 1 and 60 costs 3. A wait of -1
  // lies below even the 0 tier and costs nothing.
  const std::vector<std::pair<long long, int>> cases = {{-1, 0}, {0, 1}, {59, 1}, {60, 3}, {299, 3}, {300, 8}, {86400, 8}};
  for (auto [left, price] : cases) EXPECT_EQ(info.GetCost(left), price) << left;
  EXPECT_EQ(info.GetCostEntity(60).count(), 3);
  EXPECT_EQ(info.GetCostEntity(-1).count(), 0);
  // A wait that reaches no tier still yields a consume entity, just with count 0.
  EXPECT_EQ(info.GetCostEntity(-1).behaviourType, EntityBehaviourType::Consume);
  EXPECT_EQ(info.GetCostEntity(5).itemDefId, 10000001);

  // A smaller limit after a larger one wins wherever both are reached; equal limits: the later.
  const auto unsorted = Tiers({{"60", 3}, {"10", 2}, {"10", 5}});
  const SpeedupConfigInfo u(&unsorted);
  // 100 reaches all three tiers, so the last one in the row decides with 5; picking the largest
  // limit would give 3. 9 reaches none.
  EXPECT_EQ(u.GetCost(100), 5);
  EXPECT_EQ(u.GetCost(9), 0);
  // A tier that does not parse applies from 0 seconds; a row of one empty cell has no tiers.
  const auto bad = Tiers({{"soon", 4}});
  EXPECT_EQ(SpeedupConfigInfo(&bad).GetCost(0), 4);
  const auto empty = Tiers({{"", 9}});
  EXPECT_EQ(SpeedupConfigInfo(&empty).GetCost(100), 0);
  EXPECT_EQ(SpeedupConfigInfo(nullptr).GetCost(100), 0);
}

TEST(GemSpeedupProxy, CachesAnUnknownIdThatPricesNothing) {
  engine::testing::World world;
  // Nothing is configured for this id, yet the proxy answers an object rather than null. The same
  // pointer must come back on the second call.
  const SpeedupConfigInfo* a = GemSpeedupProxy::Instance().GetGemSpeedupInfo(987654);
  EXPECT_EQ(a, GemSpeedupProxy::Instance().GetGemSpeedupInfo(987654));
  EXPECT_EQ(a->GetCost(1000), 0);
}

// A next id of -1 marks the end of the chain. In the cases below, type 1 counts down as
// construction and type 2 as an upgrade.
Row Chain(int type, int next, bool ribbon = false) {
  Row r;
  r.upgradeType = type;
  r.upgradeBuildingId = next;
  r.cutRibbon = ribbon;
  return r;
}

// The order to keep is lock, running step, ribbon, paint, repair, automatic upgrade, finish. The
// kind of running step comes from the previous row, while the ribbon and the next level come from
// the current one.
TEST(ConstructionStateRule, FollowsItsOrderAndTheEndSecondEdges) {
  const Row built = Chain(1, 5), upgraded = Chain(2, 5), odd = Chain(7, 5);
  const Row last = Chain(2, -1), lastRibbon = Chain(2, -1, true), more = Chain(2, 9);
  using S = ConstructionState;
  using L = ConstructionLockType;
  struct Case {
    const char* what;
    L lock;
    const Row *prev, *cur;
    // A step runs only while now is before end: 101 against 100 is still running, 100 against 100
    // is over.
    long long end, now;
    bool ribbonCut, paint, repair, autoUp;
    S want;
  };
  const std::vector<Case> cases = {
      {"locked wins over a running step", L::Block, &built, &last, 200, 100, false, true, true, true, S::Lock},
      {"no chain row is a construction lock", L::Construction, nullptr, nullptr, 0, 100, true, false, false, true, S::Lock},
      {"construction running", L::Unlock, &built, &lastRibbon, 101, 100, false, true, false, true, S::Construct},
      {"construction ends at the end second", L::Unlock, &built, &last, 100, 100, true, false, false, true, S::Finish},
      {"upgrade running", L::Unlock, &upgraded, &lastRibbon, 150, 100, false, false, false, true, S::Upgrade},
      {"an unknown step type never counts down", L::Unlock, &odd, &last, 999, 100, true, false, false, true, S::Finish},
      {"ribbon due after the step", L::Unlock, &upgraded, &lastRibbon, 100, 100, false, true, true, true, S::RibbonCutting},
      {"ribbon flag ignored when the row asks none", L::Unlock, &upgraded, &last, 0, 100, false, false, false, true, S::Finish},
      {"paint before repair", L::Unlock, nullptr, &more, 0, 100, true, true, true, true, S::NeedPaint},
      {"repair", L::Unlock, nullptr, &more, 0, 100, true, false, true, true, S::NeedRepair},
      {"next level without a player step", L::Unlock, nullptr, &more, 0, 100, true, false, false, true, S::AutoUpgrade},
      {"a depot waits for its window", L::Unlock, nullptr, &more, 0, 100, true, false, false, false, S::Finish},
      {"end of the chain", L::Unlock, &upgraded, &last, 0, 100, true, false, false, true, S::Finish},
  };
  for (const Case& c : cases) {
    ConstructionStateInputs in;
    in.lock = c.lock;
    in.prev = c.prev;
    in.current = c.cur;
    in.effectiveTime = c.end;
    in.now = c.now;
    in.ribbonCut = c.ribbonCut;
    in.needPaint = c.paint;
    in.needRepair = c.repair;
    in.canAutoUpgrade = c.autoUp;
    // The enums are compared as ints so that a failure prints a number, and the case's label tells
    // which rule broke.
    EXPECT_EQ(static_cast<int>(DeriveConstructionState(in)), static_cast<int>(c.want)) << c.what;
  }
}

// The first upgrade item makes a row ask for paint and the second for repair, so each row here
// fills only one of them.
TEST(ConstructionStateRule, PaintAndRepairNeedANextLevel) {
  Row paint = Chain(2, 9);
  paint.upgradeItemId_1 = "0600143010003";
  paint.upgradeItemCount_1 = 1;
  Row repair = Chain(2, 9);
  repair.upgradeItemId_2 = "0740143010001";
  EXPECT_TRUE(NeedsPaint(&paint));
  EXPECT_FALSE(NeedsRepair(&paint));
  EXPECT_TRUE(NeedsRepair(&repair));
  // Only the next id changes, which shows that the items alone are not enough: at the end of the
  // chain they ask for nothing.
  paint.upgradeBuildingId = -1;
  repair.upgradeBuildingId = -1;
  EXPECT_FALSE(NeedsPaint(&paint));
  EXPECT_FALSE(NeedsRepair(&repair));
  EXPECT_FALSE(NeedsPaint(nullptr));
}

}  // namespace
