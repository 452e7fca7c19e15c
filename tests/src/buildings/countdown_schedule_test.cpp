// Countdowns are not ticked every frame: a building waits for its end second, its bubble for the
// next second its text or price changes. These tests move everything such a schedule could miss
// (the record, the server clock, the view, a speed-up, a login) and check what a player sees at
// the frame after.
#include <gtest/gtest.h>

#include <limits>

#include "src/buildings/construction_ctrller2.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/buildings/speed_up_ui.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/data_manager.h"
#include "src/map/thing_updater.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_countdown_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

constexpr int kSite = 22810001, kL1 = 22810002, kL2 = 22810003, kL3 = 22810004, kHutSite = 22820001, kHut = 22820002;

// Cottages: a site built at once into L1 (60 s), then L1 up to L2 (100 s) at once, L3 the end.
// Huts: a site built into the hut (60 s), the end. Speed-ups cost 4 under 30 s left, 7 from 30 s
// (cool-down 2); long ones 1, and 5 from 3630 s (cool-down 3).
class Countdown : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 29, 29}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(1, {1}, 1)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1)});
    b.Table(std::vector<Bm_buildingConfig>{Row(kSite, 1, 1), Row(kL1, 1, 1), Row(kL2, 1, 1), Row(kL3, 1, 1),
                                           Row(kHutSite, 1, 1), Row(kHut, 1, 1)});
    std::vector<Module_item_defConfig> defs{data_test::Def(10000001, 1000)};
    for (int id : {kSite, kL1, kL2, kL3, kHutSite, kHut}) defs.push_back(data_test::Def(id, id / 10000));
    b.Table(defs);
    b.Table(std::vector<Bm_building_upgradeConfig>{ChainStep(kSite, 1, 60, kL1, 2), ChainStep(kL1, 2, 100, kL2, 2),
                                                   ChainStep(kL2, 2, 0, kL3, 2), ChainStep(kL3, 2, 0, -1, 2),
                                                   ChainStep(kHutSite, 1, 60, kHut, 2), ChainStep(kHut, 2, 0, -1, 2)});
    Bm_game_speedupConfig tiers, long_;
    tiers.coolDownId = 2;
    tiers.gemCosts = {{"0", 4}, {"30", 7}};
    long_.coolDownId = 3;
    long_.gemCosts = {{"0", 1}, {"3630", 5}};
    b.Table(std::vector<Bm_game_speedupConfig>{tiers, long_});
    b.Table(Unlocks());
  }
  void SetUp() override {
    MapTest::SetUp();
    ServerTime::Instance().SetServerSecond(1000);
  }
  ConstructionCtrller2* At2(int x, int y) { return dynamic_cast<ConstructionCtrller2*>(At(x, y)); }
  std::int64_t End(ConstructionCtrller2* c) { return c->Item.buidlingInfo->building->effectiveTime; }
  void Look(Grid g) {
    map_->LookAt(g);
    world_.StepFrames(1);
  }
  // Enters the town and looks at its building at (2, 2): that building's controller.
  ConstructionCtrller2* EnterAndLook(const std::string& town) {
    Enter(town);
    ConstructionCtrller2* c = At2(2, 2);
    Look(Grid(2, 2));
    return c;
  }
  // The town's text with the building at the cell already counting down to `end`.
  std::string CountingTown(int defId, std::int64_t end) {
    std::string text = TownText("[1]", {{2, 2, 11, defId}});
    const std::string plain = "\"orient\":3}";
    text.replace(text.find(plain), plain.size(), "\"orient\":3,\"effectiveTime\":" + std::to_string(end) + "}");
    return text;
  }
};

// The site's construction ends and L1's upgrade starts in the same tick: the new countdown
// stays with the updater and ends on its own second.
TEST_F(Countdown, AStepStartedAsTheLastOneEndsEndsOnItsOwnSecond) {
  ConstructionCtrller2* c = EnterAndLook(TownText("[1]", {{2, 2, 11, kSite}}));
  ASSERT_NE(c, nullptr);
  const std::int64_t first = End(c);
  Clock(first);
  ASSERT_EQ(c->state, ConstructionState::Upgrade);
  EXPECT_EQ(ConstructionCtrller2::Updater()->count(), 1u);
  const std::int64_t second = End(c);
  EXPECT_EQ(second, first + 100);
  Clock(second - 1);
  EXPECT_EQ(c->state, ConstructionState::Upgrade);
  EXPECT_EQ(c->speedUpUI()->StateText(), "timer 1s");
  Clock(second);
  EXPECT_EQ(c->Item.itemDefId, kL3);
  EXPECT_EQ(c->state, ConstructionState::Finish);
  EXPECT_EQ(ConstructionCtrller2::Updater()->count(), 0u);
}

// Between the moments it changes, a countdown costs no tick; a speed-up on one building ends
// that one at once and leaves the other's seconds, bubble and end alone.
TEST_F(Countdown, ASpeedUpMidCountEndsOnlyThatBuilding) {
  Enter(TownText("[1]", {{2, 2, 11, kHutSite}, {4, 2, 12, kHutSite}}, 500, 20));
  ConstructionCtrller2* a = At2(2, 2);
  ConstructionCtrller2* b = At2(4, 2);
  ASSERT_TRUE(a && b);
  Look(Grid(3, 2));
  const std::int64_t end = End(b);
  Clock(end - 40);
  const long ticks = a->ticks + b->ticks;
  world_.StepFrames(10);
  EXPECT_EQ(a->ticks + b->ticks, ticks);
  EXPECT_EQ(b->speedUpUI()->StateText(), "timer 40s");
  EXPECT_EQ(a->PaySpeedUp(), "");
  EXPECT_EQ(a->state, ConstructionState::Finish);
  EXPECT_EQ(a->speedUpUI(), nullptr);
  world_.StepFrames(1);
  EXPECT_EQ(b->state, ConstructionState::Construct);
  EXPECT_EQ(b->SecondsLeft(), 40);
  EXPECT_EQ(b->SpeedUpCost(), 7);
  EXPECT_EQ(b->speedUpUI()->StateText(), "timer 40s");
  EXPECT_EQ(ConstructionCtrller2::Updater()->count(), 1u);
  Clock(end - 1);
  EXPECT_EQ(b->speedUpUI()->StateText(), "timer 1s");
  Clock(end);
  EXPECT_EQ(b->state, ConstructionState::Finish);
  EXPECT_FALSE(b->speedUpUI() && b->speedUpUI()->isValid());
}

// A sync sets the server second where the server has it: forwards past the end the step ends
// in that frame; backwards the bubble shows the longer wait at once and the step still ends on
// its second.
TEST_F(Countdown, TheServerClockSetBackOrPastTheEnd) {
  Enter(TownText("[1]", {{2, 2, 11, kHutSite}, {4, 2, 12, kHutSite}}));
  ConstructionCtrller2* a = At2(2, 2);
  ConstructionCtrller2* b = At2(4, 2);
  ASSERT_TRUE(a && b);
  Look(Grid(3, 2));
  const std::int64_t end = End(a);
  Clock(end - 10);
  ConstructionSpeedUpUI* bubble = a->speedUpUI();
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->StateText(), "timer 10s");
  EXPECT_EQ(bubble->speedUpCost(), 4);
  Clock(end - 45);
  EXPECT_EQ(a->state, ConstructionState::Construct);
  EXPECT_EQ(bubble->StateText(), "timer 45s");
  EXPECT_EQ(bubble->speedUpCost(), 7);
  EXPECT_EQ(b->speedUpUI()->StateText(), "timer 45s");
  Clock(end + 30);
  EXPECT_EQ(a->state, ConstructionState::Finish);
  EXPECT_EQ(b->state, ConstructionState::Finish);
  EXPECT_FALSE(bubble->isValid());
  EXPECT_EQ(ConstructionCtrller2::Updater()->count(), 0u);
}

// The heartbeat's own seconds (no answer setting the clock): the end passes between two frames
// and the step ends in the first frame after it.
TEST_F(Countdown, TheEndPassingBetweenTwoFramesEndsTheStepInTheNextOne) {
  ConstructionCtrller2* c = EnterAndLook(TownText("[1]", {{2, 2, 11, kHutSite}}));
  ASSERT_NE(c, nullptr);
  const std::int64_t end = End(c);
  Clock(end - 2);
  ASSERT_EQ(c->state, ConstructionState::Construct);
  int frames = 0;
  while (ServerTime::Instance().ServerSecond() < end && frames < 1000) {
    world_.StepFrames(1);
    ++frames;
    const std::int64_t left = end - ServerTime::Instance().ServerSecond();
    if (left > 0) {
      ASSERT_EQ(c->state, ConstructionState::Construct) << left;
      ASSERT_EQ(c->speedUpUI()->StateText(), "timer " + std::to_string(left) + "s");
    }
  }
  ASSERT_EQ(ServerTime::Instance().ServerSecond(), end);
  EXPECT_EQ(c->state, ConstructionState::Finish);
}

// A sync that edits or replaces the record under a running countdown: the step and its bubble
// follow the record's end second from the next frame.
TEST_F(Countdown, ARecordChangedUnderTheCountdownMovesItsEnd) {
  ConstructionCtrller2* c = EnterAndLook(TownText("[1]", {{2, 2, 11, kHutSite}}));
  ASSERT_NE(c, nullptr);
  const std::int64_t end = End(c);
  Clock(end - 20);
  // The server's record (a put answer) carries a later end.
  Vo::Building later = *c->Item.buidlingInfo->building;
  later.effectiveTime = static_cast<std::int32_t>(end + 100);
  BuildingProxy::Instance().UpdateServerInfo(later, *c->Item.buidlingInfo->ground);
  world_.StepFrames(1);
  EXPECT_EQ(c->SecondsLeft(), 120);
  EXPECT_EQ(c->speedUpUI()->StateText(), "timer 2m 0s");
  EXPECT_EQ(c->speedUpUI()->speedUpCost(), 7);
  Clock(end + 5);
  EXPECT_EQ(c->state, ConstructionState::Construct);
  EXPECT_EQ(c->speedUpUI()->StateText(), "timer 1m 35s");
  // Edited in place to a second already past: ended at the next frame.
  c->Item.buidlingInfo->EditBuilding([&](Vo::Building& b) { b.effectiveTime = static_cast<std::int32_t>(end); });
  world_.StepFrames(1);
  EXPECT_EQ(c->state, ConstructionState::Finish);
  EXPECT_EQ(ConstructionCtrller2::Updater()->count(), 0u);
}

// A login brings the town again with the server's record: the building counts down to the new
// record's end, not the old one's.
TEST_F(Countdown, ALoginsRecordReplacesTheCountdown) {
  ConstructionCtrller2* c = EnterAndLook(CountingTown(kHut, 1500));
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->state, ConstructionState::Construct);
  EXPECT_EQ(c->SecondsLeft(), 1500 - ServerTime::Instance().ServerSecond());
  DataManager::Instance()->ClearAllThingsForLogin();
  c = EnterAndLook(CountingTown(kHut, 1100));
  ASSERT_NE(c, nullptr);
  Clock(1050);
  EXPECT_EQ(c->SecondsLeft(), 50);
  ASSERT_NE(c->speedUpUI(), nullptr);
  EXPECT_EQ(c->speedUpUI()->StateText(), "timer 50s");
  EXPECT_EQ(ConstructionCtrller2::Updater()->count(), 1u);
  Clock(1100);
  EXPECT_EQ(c->state, ConstructionState::Finish);
  EXPECT_EQ(ConstructionCtrller2::Updater()->count(), 0u);
}

// A timer out of view waits without ticking while the seconds pass; brought into view it shows
// the seconds left now.
TEST_F(Countdown, ABubbleComingIntoViewShowsTheSecondsLeftNow) {
  ConstructionCtrller2* c = EnterAndLook(TownText("[1]", {{2, 2, 11, kHutSite}}));
  ASSERT_NE(c, nullptr);
  ConstructionSpeedUpUI* b = c->speedUpUI();
  ASSERT_NE(b, nullptr);
  const std::int64_t end = End(c);
  Clock(end - 50);
  EXPECT_EQ(b->StateText(), "timer 50s");
  Look(Grid(28, 28));
  EXPECT_FALSE(b->isValid());
  Clock(end - 25);
  Clock(end - 20);
  Look(Grid(2, 2));
  EXPECT_TRUE(b->isValid());
  EXPECT_EQ(b->StateText(), "timer 20s");
  EXPECT_EQ(b->countdownText(), "20s");
  EXPECT_EQ(b->speedUpCost(), 4);
  // The labels as drawn, not only the count behind them.
  EXPECT_EQ(b->object().Find("placer/Offset/Countdown")->GetComponent<engine::ui::Label>()->text(), "20s");
}

// A full bubble over an hour shows minutes only, yet its price changes on the very second a
// tier's limit is passed; its tap hands the seconds left now.
TEST_F(Countdown, ABubblesPriceChangesOnTheTierEdgeBetweenItsMinutes) {
  Enter(TownText("[1]", {}));
  auto* b = dynamic_cast<ConstructionSpeedUpUI*>(SpeedUpUIHelper::Instance().GetValidSpeedUpUI(SpeedUpUIType::Construction));
  ASSERT_NE(b, nullptr);
  int handed = -1;
  b->speedUpClickCallback = [&handed](int left, int, int) { handed = left; };
  b->Show(1000 + 7200, 3, -1, true, "", nullptr);
  const struct {
    std::int64_t left;
    const char* text;
    int price;
  } rows[] = {{7200, "2h 0m", 5}, {3661, "1h 1m", 5}, {3631, "1h 0m", 5}, {3630, "1h 0m", 5},
              {3629, "1h 0m", 1}, {3600, "1h 0m", 1}, {3599, "59m 59s", 1}, {1, "1s", 1}};
  for (const auto& r : rows) {
    Clock(1000 + 7200 - r.left);
    EXPECT_EQ(b->countdownText(), r.text) << r.left;
    EXPECT_EQ(b->speedUpCost(), r.price) << r.left;
    EXPECT_EQ(b->priceText(), std::to_string(r.price)) << r.left;
  }
  Clock(1000 + 7200 - 3630);
  b->TapSpeedUp();
  EXPECT_EQ(handed, 3630);
  Clock(1000 + 7200);
  EXPECT_FALSE(b->isValid());
}

// The schedule's two clocks against what they stand for: the countdown text holds exactly as
// long as it says, and a price never changes before the time it gives.
TEST(CountdownSchedule, TextAndPriceHoldAsLongAsTheyShowTheSame) {
  for (std::int64_t left = 1; left <= 90000; ++left) {
    const std::int64_t holds = CountdownTextHolds(left);
    ASSERT_GE(holds, 1) << left;
    const std::string text = TimeStringFormat::FormatCDTime(left, true);
    ASSERT_EQ(TimeStringFormat::FormatCDTime(left - holds + 1, true), text) << left;
    ASSERT_NE(TimeStringFormat::FormatCDTime(left - holds, true), text) << left;
  }
  // Limits out of order and quoted, as tables write them.
  Bm_game_speedupConfig row;
  row.coolDownId = 9;
  row.gemCosts = {{"600", 5}, {"\"30\"", 2}, {"0", 1}, {"3600", 10}, {"120", 3}};
  SpeedupConfigInfo info(&row);
  for (std::int64_t left = 0; left <= 4000; ++left) {
    const std::int64_t holds = info.SecondsPriceHolds(left);
    ASSERT_GE(holds, 1) << left;
    for (std::int64_t k = 1; k < holds && left - k >= 0; ++k)
      ASSERT_EQ(info.GetCost(left - k), info.GetCost(left)) << left << " - " << k;
  }
  EXPECT_EQ(info.SecondsPriceHolds(30), 1);
  EXPECT_EQ(info.SecondsPriceHolds(599), 480);
  SpeedupConfigInfo none(nullptr);
  EXPECT_GE(none.SecondsPriceHolds(100), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace buildings_countdown_test
