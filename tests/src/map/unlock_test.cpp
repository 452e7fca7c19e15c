#include <algorithm>

#include "src/config/rows/Bm_gameConfig.h"
#include "src/data/data_hooks.h"
#include "src/map/level_unlock_tip.h"
#include "src/map/map_feedback.h"
#include "src/map/map_geometry.h"
#include "engine/ui/label.h"
#include "src/map/map_windows.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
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

namespace map_test {
namespace {

class Toolbox : public MapTest {
 protected:
  ManipulateUI* Open(const std::vector<std::any>& args) {
    UIModule::Instance().OpenWindow("ManipulateUI", args);
    world_.StepFrames(2);
    UIController* ui = UIModule::Instance().GetUIBase("ManipulateUI");
    window_ = ui ? ui->object().GetComponent<ManipulateUI>() : nullptr;
    return window_;
  }
  std::string Text(const std::string& path) {
    engine::Object* o = window_ ? window_->object().Find(path) : nullptr;
    auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr;
    return l ? l->text() : "<none>";
  }
  bool Shown(const std::string& path) {
    engine::Object* o = window_ ? window_->object().Find(path) : nullptr;
    return o && o->activeInHierarchy();
  }
  ManipulateUI* window_ = nullptr;
};

TEST_F(Toolbox, ThePurchaseViewConfirmsOrCancelsOnce) {
  Enter(TownText("[1,2,4]", {}, 500));
  const EntityData coins("0741111000001", 120), tooMuch("0741111000001", 9000);
  struct Case {
    const EntityData* cost;
    const char* press;  // "yes", "no" or "close"
    const char* count;
    int yes, no;
  } cases[] = {
      {&coins, "yes", "[ffffffff]120[-]", 1, 0},   // a confirmed purchase is never cancelled after
      {&coins, "no", "[ffffffff]120[-]", 0, 1},
      {&tooMuch, "close", "[ff3000ff]9000[-]", 0, 1},  // closed from outside: cancelled
  };
  for (const Case& c : cases) {
    int yes = 0, no = 0;
    ManipulateUI* w = Open({2, *c.cost, std::function<void()>([&] { ++yes; }), std::function<void()>([&] { ++no; }), false});
    ASSERT_NE(w, nullptr) << c.press;
    EXPECT_EQ(w->viewType, ManipulateType::BuyItem);
    EXPECT_TRUE(Shown("BuyBkgnd"));
    EXPECT_FALSE(Shown("ToolBoxBkgnd"));
    EXPECT_EQ(Text("BuyBkgnd/CostNum"), c.count) << c.press;
    EXPECT_EQ(Text("BuyBkgnd/CostLabel"), "[ffffffff]" + UIText::GetTextByConfigId("common_confirm_cost") + "[-]");
    if (std::string(c.press) == "yes") w->HandleYes();
    else if (std::string(c.press) == "no") w->HandleNo();
    else UIModule::Instance().CloseWindow("ManipulateUI");
    world_.StepFrames(2);
    EXPECT_EQ(yes, c.yes) << c.press;
    EXPECT_EQ(no, c.no) << c.press;
  }
  // The counter, and the views that show no purchase.
  ManipulateUI* w = Open({2, coins, std::function<void()>(), std::function<void()>()});
  ASSERT_NE(w, nullptr);
  struct Count {
    int current, limit;
    const char* text;
  } counts[] = {{5, 5, "[ff3000ff]5/5[-]"}, {4, 5, "[ffffffff]4/5[-]"}, {6, 5, "[ff3000ff]6/5[-]"}};
  for (const Count& n : counts) {
    w->UpdateBuyCountLimit(n.current, n.limit);
    EXPECT_EQ(Text("BuyBkgnd/BuyCountLimit"), n.text);
  }
  UIModule::Instance().CloseWindow("ManipulateUI");
  world_.StepFrames(2);
  w = Open({3});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->viewType, ManipulateType::HideUI);
  EXPECT_FALSE(Shown("BuyBkgnd"));
  EXPECT_FALSE(Shown("ToolBoxBkgnd"));
  UIModule::Instance().CloseWindow("ManipulateUI");
  world_.StepFrames(2);
  w = Open({2, coins});  // too short for a purchase: the toolbox
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->viewType, ManipulateType::ToolBox);
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

// The flower shop grows by a second block 5 (0..9 x 13..14) next to its first block 4.
class ShopLand : public MapTest {
 protected:
  std::vector<Bm_ground_areaConfig> AreaRows() const override {
    auto rows = MapTest::AreaRows();
    rows.push_back({5, 0, 13, 9, 14});
    return rows;
  }
  std::vector<Bm_ground_blockConfig> BlockRows() const override {
    // Listed before block 4: of the shop's rows of the lowest level the last is its first block.
    auto rows = MapTest::BlockRows();
    rows.insert(rows.end() - 1, Block(5, {5}, 2, 1, {4}));
    return rows;
  }
};

TEST_F(ShopLand, TheShopsNextBlockHasATipAndATapOpensItsUnlock) {
  Enter(TownText("[1,2,4]", {}));
  EXPECT_EQ(MapCtrller::GetFlowerShopDefaultBlockId(), 4);
  map_->RefreshUnlockTips();
  EXPECT_NE(std::find(map_->tipBlocks.begin(), map_->tipBlocks.end(), 5), map_->tipBlocks.end());
  std::vector<int> windows;
  map_->onTapLockedBlock = [&](int id) { windows.push_back(id); };
  map_->ClickBlock(Grid(3, 13));
  EXPECT_EQ(windows, std::vector<int>{5});
}

// Beside the shop's next block 5, open land 6 (15..19 x 0..9) that needs level 5, listed first.
class Signs : public ShopLand {
 protected:
  std::vector<Bm_ground_areaConfig> AreaRows() const override {
    auto rows = ShopLand::AreaRows();
    rows.push_back({6, 15, 0, 19, 9});
    return rows;
  }
  std::vector<Bm_ground_blockConfig> BlockRows() const override {
    auto rows = ShopLand::BlockRows();
    rows.insert(rows.begin(), Block(6, {6}, 1, 5, {1}));
    return rows;
  }
  // The signs under the buildings layer, by name, as (block, cell) in child order.
  std::vector<std::pair<int, Grid>> SignsNamed(const std::string& name) {
    std::vector<std::pair<int, Grid>> out;
    engine::Object* layer = map_->object().Find("layer_Building");
    for (int i = 0; layer && i < layer->transform().childCount(); ++i) {
      engine::Object& o = layer->transform().GetChild(i)->object();
      if (o.name() != name) continue;
      auto* tip = o.GetComponent<LevelUnlockTip>();
      out.emplace_back(tip ? tip->blockId : 0, tip ? tip->sGrid() : Grid(-1, -1));
    }
    return out;
  }
  LevelUnlockTip* Sign(int block) {
    auto it = map_->unlockTipDic.find(block);
    return it == map_->unlockTipDic.end() || !it->second.get() ? nullptr : it->second.get()->GetComponent<LevelUnlockTip>();
  }
};

TEST_F(Signs, EachBlockTheRulesGiveStandsOneSignOfItsKind) {
  Enter(TownText("[1,2,4]", {}));
  map_->RefreshUnlockTips();  // a rebuild replaces the signs, never adds a second one
  map_->RefreshUnlockTips();
  using Signed = std::vector<std::pair<int, Grid>>;
  EXPECT_EQ(SignsNamed("groundUnlockTip"), (Signed{{6, Grid(17, 4)}, {3, Grid(12, 4)}}));
  EXPECT_EQ(SignsNamed("fsUnlockTip"), (Signed{{5, Grid(4, 13)}}));
  EXPECT_EQ(map_->unlockTipDic.size(), 3u);
  for (int block : {6, 3, 5}) {
    LevelUnlockTip* tip = Sign(block);
    ASSERT_NE(tip, nullptr) << block;
    const engine::Vec2 at = MapMath::Grid2WorldPosition(tip->sGrid());
    EXPECT_NEAR(tip->transform().localPosition().x, at.x, 1e-4f) << block;
    EXPECT_NEAR(tip->transform().localPosition().y, at.y, 1e-4f) << block;
    const auto& sorted = map_->depth.staticThings();
    const bool byManager = std::find(sorted.begin(), sorted.end(), tip) != sorted.end();
    // The shop's sign is ordered by the depth manager; the land's once by its cell.
    EXPECT_EQ(byManager, block == 5) << block;
    EXPECT_EQ(tip->priority(), 15200);
    if (block != 5) {
      EXPECT_FLOAT_EQ(tip->z(), MapMath::GridDepth(tip->sGrid(), PutItemLayer::Building, 0)) << block;
    }
  }

  // A tap on a sign: the block reachable at the level opens its unlock; the other tells its level.
  std::vector<int> windows;
  map_->onTapLockedBlock = [&](int id) { windows.push_back(id); };
  MapFeedback::Toasts().clear();
  Sign(3)->OnClicked();
  Sign(6)->OnClicked();
  EXPECT_EQ(windows, std::vector<int>{3});
  EXPECT_EQ(MapFeedback::Toasts(), std::vector<std::string>{"extensions_unlockLevel 5"});
  EXPECT_EQ(map_->blockEdge.blockId, 6);

  // Unlocked, block 3 loses its sign at the next rebuild; the others keep theirs.
  BlockProxy::Instance().GetBlockById(3)->bUnlock = true;
  map_->RefreshUnlockTips();
  EXPECT_EQ(SignsNamed("groundUnlockTip"), (Signed{{6, Grid(17, 4)}}));
  EXPECT_EQ(Sign(3), nullptr);
  // Leaving the town takes the signs with it.
  map_->ClearAllThings();
  EXPECT_TRUE(map_->unlockTipDic.empty());
  EXPECT_TRUE(SignsNamed("groundUnlockTip").empty());
}

// Free land opens by itself only once land unlocking (feature 17000001) is open.
class FreeLandLocked : public MapTest {
  std::vector<Bm_ground_block_costConfig> CostRows() const override { return {}; }
  std::vector<Bm_game_system_unlockConfig> Unlocks() const override {
    return {{17000013, 4}, {17000032, 1}, {17000025, 1}, {17000001, 5}};
  }
};

TEST_F(FreeLandLocked, FreeLandStaysLockedWhileUnlockingIsClosed) {
  Enter(TownText("[2]", {}));
  for (const auto& r : RequestQueueManager::Instance()->allRequests()) EXPECT_NE(r->APIName, "ground.townExtend");
  EXPECT_FALSE(BlockProxy::Instance().GetBlockById(1)->bUnlock);
}

class FreeLand : public MapTest {
  std::vector<Bm_ground_block_costConfig> CostRows() const override { return {}; }
};

TEST_F(FreeLand, FreeLandIsAnnouncedOnceTheServerAnswers) {
  Enter(TownText("[2]", {}));
  MapFeedback::Toasts().clear();
  std::vector<std::shared_ptr<Request>> extends;
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "ground.townExtend") extends.push_back(r);
  ASSERT_EQ(extends.size(), 3u);
  EXPECT_FALSE(extends[0]->bImmediate);  // free land travels with the next package
  EXPECT_TRUE(MapFeedback::Toasts().empty());
  // Each unlock the server has counts for the land missions, two seconds on.
  std::vector<std::pair<int, float>> reports;
  DataHooks::Get().reportCondition = [&reports](int type, int, float delay) { reports.emplace_back(type, delay); };
  extends[0]->Sucess(Json::object({{"ground", Json::object()}}));
  EXPECT_EQ(MapFeedback::Toasts(), std::vector<std::string>{"extensions_succeed"});
  EXPECT_EQ(reports, (std::vector<std::pair<int, float>>{{2300, 2.0f}}));
  extends[1]->Sucess(Json());  // an answer without a record: nothing to announce
  EXPECT_EQ(MapFeedback::Toasts().size(), 1u);
  EXPECT_EQ(reports.size(), 2u);
  DataHooks::Get().reportCondition = nullptr;
}

class PaidLand : public MapTest {};

TEST_F(PaidLand, APaidUnlockIsSentAtOnce) {
  Enter(TownText("[1,2,4]", {}, 500));
  ItemProxy::Instance().AddItem(41010001, 2);
  RequestQueueManager::Instance()->Dispose();
  ASSERT_TRUE(map_->UnlockBlock(3));
  std::vector<std::shared_ptr<Request>> extends;
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "ground.townExtend") extends.push_back(r);
  ASSERT_EQ(extends.size(), 1u);
  EXPECT_TRUE(extends[0]->bImmediate);
}

}  // namespace
}  // namespace map_test
