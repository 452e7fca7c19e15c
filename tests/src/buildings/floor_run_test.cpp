// The run of outdoor floors on the fixture town: pieces placed and taken back by taps, the run's
// limit and price, the commit's requests in placement order, and what a cancel or a stopped
// commit leaves on the map.
#include <gtest/gtest.h>

#include "src/buildings/thing_factory_run.h"
#include "src/data/item_logs_proxy.h"
#include "src/data/store_real_time_price.h"
#include "src/map/map_feedback.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

constexpr int kStone = 22070001, kBrick = 22070002;

class FloorRun : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}, {2, 5, 0, 5, 9}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(2, {2}, 3), Block(1, {1}, 1)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1), Cost(2)});
    std::vector<Bm_buildingConfig> rows;
    for (int id : {kStone, kBrick}) {
      Bm_buildingConfig r = Row(id, 1, 1);
      r.layer = 2;
      r.limits = {{"1", 200}};
      rows.push_back(r);
    }
    b.Table(rows);
    b.Table(std::vector<Module_item_defConfig>{data_test::Def(kStone, 2207), data_test::Def(kBrick, 2207),
                                               data_test::Def(10000001, 1000), data_test::Def(11000001, 1100)});
    std::vector<Module_item_storeConfig> store;
    for (int id : {kStone, kBrick}) {
      Module_item_storeConfig s;
      s.itemDefId = id;
      s.storeType = 1;
      s.weight = "3_shop_tab_outdoors";
      s.level = 1;
      s.moneyType = "0741111000001";
      s.priceBase = 5;
      s.discount = 1.0;
      store.push_back(s);
    }
    b.Table(store);
  }
  void EnterWith(int coins) {
    // A brick floor at (2,2), a stone floor at (3,3).
    Enter(TownText("1,2", {{2, 2, 601, kBrick}, {3, 3, 602, kStone}}, coins));
    run().Reset();
    MapFeedback::Toasts().clear();
  }
  void TearDown() override {
    run().Reset();
    MapTest::TearDown();
  }
  static ThingFactoryRun& run() { return ThingFactoryRun::Instance(); }
  void Begin(int def = kStone, Grid at = Grid(1, 1)) {
    run().onDragOut(def);
    ASSERT_EQ(run().OnDropContinuallyRelease(def, at, 3), "");
  }
  void Tap(int x, int y) {
    run().doFakeDropRelease(Grid(x, y));
    world_.StepFrames(1);  // the piece's thing arrives
  }
  int DefAt(int x, int y) {
    ThingOnMap* e = map_->ThingAt(x, y);
    return e ? e->DefID : 0;
  }
  // The run's requests (the shop, reopened after a cancel, asks for its inventory too).
  std::vector<std::string> RunSent() {
    std::vector<std::string> out;
    for (const std::string& s : Sent())
      if (s.rfind("game.getBuildingItems", 0) != 0) out.push_back(s);
    return out;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const std::string& s : RunSent()) out.push_back(s.substr(0, s.find(' ')));
    return out;
  }
};

TEST_F(FloorRun, ASecondTapTakesThePieceBack) {
  EnterWith(500);
  Begin();
  EXPECT_EQ(MapStatus::Instance().mmapStatus, MapStatusEnum::Map_Decorate);
  Tap(1, 1);
  Tap(4, 4);
  EXPECT_EQ(run().getTempDropCount(), 2);
  EXPECT_EQ(DefAt(1, 1), kStone);
  Tap(1, 1);
  EXPECT_EQ(run().getTempDropCount(), 1);
  EXPECT_EQ(DefAt(1, 1), 0);
  EXPECT_EQ(run().decoratedTimes, 1);
  // The same floor on its own cell changes nothing.
  Tap(3, 3);
  EXPECT_EQ(run().getTempDropCount(), 1);
  EXPECT_EQ(RunSent(), std::vector<std::string>{});
}

TEST_F(FloorRun, TheFiftyFirstPieceIsIgnored) {
  EnterWith(500);
  Begin();
  int placed = 0;
  for (int y = 0; y <= 9 && placed < 50; ++y)
    for (int x = 0; x <= 9 && placed < 50; ++x) {
      if (x == 5 || (x == 2 && y == 2) || (x == 3 && y == 3)) continue;
      Tap(x, y);
      ++placed;
    }
  ASSERT_EQ(run().getTempDropCount(), 50);
  Tap(9, 9);
  EXPECT_EQ(run().getTempDropCount(), 50);
  EXPECT_EQ(DefAt(9, 9), 0);
}

TEST_F(FloorRun, ThreeInStockOfFiveCostTwoPricesAndTheCommitBuysTheRestOneByOne) {
  EnterWith(500);
  ItemProxy::Instance().AddItem(kStone, 3);
  Begin();
  for (int x : {0, 1, 2, 3, 4}) Tap(x, 0);
  const auto* row = ConfigManager::Instance()->Find<Module_item_storeConfig>(
      [](const Module_item_storeConfig& r) { return r.itemDefId == kStone; });
  EXPECT_EQ(run().cost, 2 * GetFakeRealTimePrice(row));
  EXPECT_EQ(run().cost, 10);
  run().handleYes();
  EXPECT_EQ(Names(), (std::vector<std::string>{"building.put", "building.put", "building.put", "item.buy", "building.put",
                                               "item.buy", "building.put"}));
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kStone), 0);
  EXPECT_EQ(HeldCount(11000001), 490);
  EXPECT_EQ(run().getTempDropCount(), 0);
  EXPECT_EQ(MapStatus::Instance().mmapStatus, MapStatusEnum::Map_Normal);
  // Every piece is sent as placed: orientation West, from-package flag 0.
  EXPECT_NE(RunSent().back().find(R"(["4x0","4x0"],[1],3,0,)"), std::string::npos) << RunSent().back();
}

TEST_F(FloorRun, AReplacedFloorIsTakenBackBeforeItsPieceOrComesBackOnCancel) {
  EnterWith(500);
  Begin(kStone, Grid(2, 2));
  Tap(2, 2);
  EXPECT_EQ(DefAt(2, 2), kStone);
  run().handleNo();
  world_.StepFrames(1);
  EXPECT_EQ(DefAt(2, 2), kBrick);
  EXPECT_EQ(RunSent(), std::vector<std::string>{});
  EXPECT_EQ(HeldCount(11000001), 500);
  // The floor that comes back is the server's: the same instance id.
  ASSERT_NE(BuildingProxy::Instance().GetBuildingInfoByDecorId(601), nullptr);
  EXPECT_EQ(BuildingProxy::Instance().GetBuildingInfoByDecorId(601)->defId(), kBrick);

  Begin(kStone, Grid(2, 2));
  Tap(2, 2);
  run().handleYes();
  EXPECT_EQ(Names(), (std::vector<std::string>{"building.takeback", "item.buy", "building.put"}));
  EXPECT_NE(RunSent().front().find(R"("2x2",2])"), std::string::npos) << RunSent().front();
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kBrick), 1);
  EXPECT_EQ(DefAt(2, 2), kStone);
}

TEST_F(FloorRun, ACommitThatStopsTakesBackWhatItDidNotSend) {
  EnterWith(10);
  Begin();
  Tap(1, 1);
  Tap(2, 1);
  ASSERT_EQ(run().getTempDropCount(), 2);
  // The coins go elsewhere before the confirm: the second piece cannot be bought.
  UserDataManager::Instance().SetCurrency(ItemType::Token, 5);
  run().handleYes();
  EXPECT_EQ(Names(), (std::vector<std::string>{"item.buy", "building.put"}));
  EXPECT_EQ(DefAt(1, 1), kStone);
  EXPECT_EQ(DefAt(2, 1), 0);
  EXPECT_EQ(BuildingProxy::Instance().GetBuidlingByGrid(Grid(2, 1), 2), nullptr);
  EXPECT_EQ(MapFeedback::Toasts().back(), "common_hint_txt3");
}

TEST_F(FloorRun, AnEntryWhosePieceHasNotArrivedIsSkipped) {
  EnterWith(500);
  Begin();
  run().doFakeDropRelease(Grid(1, 1));  // confirmed before the piece's thing stands
  run().handleYes();
  EXPECT_EQ(RunSent(), std::vector<std::string>{});
  world_.StepFrames(2);
  EXPECT_EQ(DefAt(1, 1), 0);
  EXPECT_EQ(BuildingProxy::Instance().GetBuidlingByGrid(Grid(1, 1), 2), nullptr);
}

TEST_F(FloorRun, ARefusedCellEndsTheRunOnlyOnTheFirstAttempt) {
  EnterWith(500);
  // The release on the road: the run never begins.
  run().onDragOut(kStone);
  EXPECT_EQ(run().OnDropContinuallyRelease(kStone, Grid(5, 1), 3), "common_hint_cannotPlace");
  EXPECT_FALSE(run().running());
  // The first tap after the drag on the road ends the run; later ones only toast.
  Begin();
  Tap(5, 1);
  EXPECT_FALSE(run().running());
  Begin();
  Tap(1, 1);
  Tap(5, 2);
  EXPECT_TRUE(run().running());
  EXPECT_EQ(run().getTempDropCount(), 1);
  EXPECT_EQ(MapFeedback::Toasts().back(), "common_hint_cannotPlace");
}

TEST_F(FloorRun, AnUnaffordablePieceCancelsTheRun) {
  EnterWith(5);
  Begin();
  Tap(1, 1);
  EXPECT_EQ(run().getTempDropCount(), 1);
  Tap(2, 1);
  EXPECT_FALSE(run().running());
  world_.StepFrames(1);
  EXPECT_EQ(DefAt(1, 1), 0);
  EXPECT_EQ(RunSent(), std::vector<std::string>{});
}

}  // namespace
}  // namespace buildings_test
