#include "src/config/rows/Bm_gameConfig.h"
#include "src/data/data_hooks.h"
#include "src/map/map_feedback.h"
#include "src/map/map_windows.h"
#include "tests/src/map/map_fixture.h"

namespace map_test {
namespace {

// Block 3 costs one flower; holding exactly one, the unlock takes the last of it.
class FlowerCost : public MapTest {
 protected:
  std::vector<Bm_ground_block_costConfig> CostRows() const override {
    return {Cost(1), Cost(2), Cost(3), Cost(4, "0740140010001", 1)};
  }
  void AddTables(config_test::ConfigBundle& b) override {
    MapTest::AddTables(b);
    Bm_gameConfig game;
    game.gemGoldRatio = 100;
    b.Table(std::vector<Bm_gameConfig>{game});
  }
  void TearDown() override {
    DataHooks::Get().confirmLastFlower = nullptr;
    MapTest::TearDown();
  }
};

TEST_F(FlowerCost, TheUnlockWaitsForTheAnswerAboutTheLastFlower) {
  for (bool yes : {true, false}) {
    Enter(TownText("[1,2,4]", {}));
    ItemProxy::Instance().AddItem(40010001, 1);
    RequestQueueManager::Instance()->Dispose();
    std::function<void()> confirm, cancel;
    DataHooks::Get().confirmLastFlower = [&](const std::vector<int>& ids, std::function<void()> y, std::function<void()> n) {
      EXPECT_EQ(ids, std::vector<int>{40010001});
      confirm = std::move(y);
      cancel = std::move(n);
    };
    int opened = 0;
    ASSERT_TRUE(map_->UnlockBlock(3, nullptr, [&] { ++opened; }));
    // Asked, not yet answered: nothing has changed.
    ASSERT_TRUE(confirm);
    EXPECT_FALSE(BlockProxy::Instance().GetBlockById(3)->bUnlock);
    EXPECT_EQ(HeldCount(40010001), 1);
    EXPECT_EQ(Sent().size(), 0u);
    if (yes) confirm();
    else if (cancel) cancel();
    EXPECT_EQ(BlockProxy::Instance().GetBlockById(3)->bUnlock, yes);
    EXPECT_EQ(HeldCount(40010001), yes ? 0 : 1);
    EXPECT_EQ(Sent().size(), yes ? 1u : 0u);
    EXPECT_EQ(opened, yes ? 1 : 0);
    DataHooks::Get().confirmLastFlower = nullptr;
    map_->ClearAllThings();
  }
}

TEST_F(FlowerCost, ShortfallPricesAndStockTexts) {
  Enter(TownText("[1,2,4]", {}));
  struct Price {
    int def, missing, diamonds;
  } prices[] = {
      {11000001, 15000, 150},  // coins: 100 per diamond, rounded up
      {11000001, 101, 2},
      {41010001, 3, 6},        // stakes: 3 x 2.0
      {40010001, 3, 2},        // flowers: ceil(3 x 0.5)
      {42010001, 1, 3},        // ceil(2.5)
      {41010001, 0, 0},        // nothing missing
      {22010001, 2, 0},        // not for sale
  };
  for (const Price& p : prices) EXPECT_EQ(ShortfallPrice(p.def, p.missing), p.diamonds) << p.def << " x" << p.missing;
  struct Stock {
    int def, have, need;
    const char* text;
  } stocks[] = {{11000001, 10000, 25000, "25000"}, {11000001, 500, 9999, "500/9999"}, {41010001, 2, 25000, "2/25000"}};
  for (const Stock& s : stocks) EXPECT_EQ(UnlockStockText(s.def, s.have, s.need), s.text) << s.def << " " << s.need;
}

// Taps on locked land: the lock art blinks, the outline flashes, the toast tells why.
class LockedTaps : public MapTest {};

TEST_F(LockedTaps, WhatATapOnLockedLandShows) {
  struct Case {
    bool firstOpen;  // block 3's neighbour
    int level;  // block 3's level
    std::vector<std::string> toasts;
    bool window;
  } cases[] = {
      {true, 1, {}, true},                                                         // its tip: the window
      {false, 1, {"no_unlock"}, false},                                            // no tip while its neighbour is locked
      {true, 5, {"extensions_unlockLevel 5", "extensions_unlockLevel 5"}, false},  // the tip's toast and the map's
  };
  for (const Case& c : cases) {
    Enter(TownText("[1,2,4]", {}));
    BlockProxy::Instance().GetBlockById(1)->bUnlock = c.firstOpen;
    BlockProxy::Instance().GetBlockById(3)->needLevel = c.level;
    map_->RefreshUnlockTips();
    std::vector<int> windows;
    map_->onTapLockedBlock = [&](int id) { windows.push_back(id); };
    std::vector<engine::Object*> started;
    map_->background.startBlinkLayer = [&](engine::Object* o) { started.push_back(o); };
    MapFeedback::Toasts().clear();
    MapEffectLog::Entries().clear();
    map_->ClickBlock(Grid(12, 4));
    EXPECT_EQ(windows, c.window ? std::vector<int>{3} : std::vector<int>{}) << c.firstOpen << " " << c.level;
    EXPECT_EQ(MapFeedback::Toasts(), c.toasts) << c.firstOpen << " " << c.level;
    ASSERT_FALSE(MapEffectLog::Entries().empty());
    EXPECT_EQ(MapEffectLog::Entries().back(), "outline block 3 [10,0]-[14,9]");
    EXPECT_EQ(map_->background.blinkBlock, map_->background.dicBlockResource.count(3) ? 3 : 0);
    EXPECT_EQ(started.size(), map_->background.lstCurBlinkLayers.size());
    map_->ClearAllThings();
  }
}

}  // namespace
}  // namespace map_test
