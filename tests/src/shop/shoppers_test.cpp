#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/assets/copy.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/camera.h"
#include "engine/world/map_camera.h"
#include "engine/world/touch_camera.h"
#include "src/config/rows/Bm_building_flowershelfConfig.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_game_npcConfig.h"
#include "src/config/rows/Bm_item_flowersellConfig.h"
#include "src/core/guide_hooks.h"
#include "src/core/messenger.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "src/shop/building/money_check_account.h"
#include "src/shop/shop_setup.h"
#include "src/shop/shoppers/npc_ctrller2.h"
#include "src/shop/shoppers/npc_manager2.h"
#include "src/shop/shoppers/npc_talk_ui.h"
#include "src/shop/stands/flower_stand_controller.h"
#include "engine/skeleton/register.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "src/ui/fx/fx_registry.h"
#include "src/ui/fx/skeleton_resources.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/ui_assets.h"
#include "tests/src/map/map_fixture.h"

namespace shop_test {
namespace {

using namespace map_test;

// The shop's corner of the town: the road down to the door (x 45..46), the strip before the
// shop (y 65) and the shop land 38..45 x 66..71 with two stands; shoppers enter at (46, 62).
class ShopperTest : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 30, 55, 44, 64}, {2, 45, 55, 46, 71}, {3, 33, 65, 44, 65}, {4, 38, 66, 45, 71},
                                              {5, 34, 66, 37, 71}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(2, {2, 3}, 3), Block(1, {1}, 1), Block(3, {4}, 2),
                                               Block(4, {5}, 2, 1, {3})});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1), Cost(2), Cost(3), Cost(4, "0741111000001", 10)});
    b.Table(std::vector<Bm_buildingConfig>{Row(28120001, 1, 1, true, 2)});
    Bm_building_upgradeConfig c;
    c.buildingDefId = 28120001;
    c.upgradeType = 1;
    c.upgradeBuildingId = -1;
    b.Table(std::vector<Bm_building_upgradeConfig>{c});
    b.Table(std::vector<Module_item_defConfig>{Res(28120001, "flower_stand"), data_test::Def(40010001, 4001),
                                                data_test::Def(11000001, 1100)});
    b.Table(Unlocks());
    b.Table(std::vector<Bm_item_flowersellConfig>{{40010001, 1, 10, 1, 10, 16990001}});
    b.Table(std::vector<Bm_building_flowershelfConfig>{{28120001, 10}});
    Bm_gameConfig game;
    game.wallMiddles = {45, 71};
    game.npcCreateTimes = {10, 20};
    game.npcCounts = {2, 6};
    b.Table(std::vector<Bm_gameConfig>{game});
    Bm_game_npcConfig n;
    n.npcId = 1;
    n.type = 1;
    n.initPositions = {46, 62};
    n.keepTimes = {40};
    n.idleTimes = {1};
    n.resouce = "npc_shopper_1";
    b.Table(std::vector<Bm_game_npcConfig>{n});
  }
  void SetUp() override {
    MapTest::SetUp();
    UiComponentRegistry();
    InstallFlowerShop();
    auto shop = engine::assets::Template::Parse(R"({"name":"flowershop","components":[{"type":"FlowerShopCtrller"}]})", "shop");
    auto stand = engine::assets::Template::Parse(R"({"name":"flower_stand","components":[{"type":"FlowerStandController"}]})", "stand");
    shopper_ = *engine::assets::Template::Parse(R"({"name":"npc","components":[{"type":"NPCCtrller2","m_WalkSpeed":4}]})", "npc");
    Enter(TownText("[1,2,3]", {{40, 67, 11, 28120001}, {42, 67, 12, 28120001}}));
    (void)shop;
    (void)stand;
    director_ = NPCManager2::Instance();
    director_->templateLookup = [this](const std::string&) { return shopper_; };
    director_->Init();
    director_->canAutoCreateNPC = false;
  }
  FlowerShopCtrller* shop() { return FlowerShopOnMap(); }
  // A shopper out of its visit states, standing at `cell` for a walk the test drives; null
  // when none could be run.
  NPCCtrller2* HeldShopperAt(engine::Vec2 cell) {
    NPCCtrller2* npc = director_->RunNPC(1, std::nullopt, true, false, true);
    if (!npc) return nullptr;
    npc->StopState();
    npc->PlaceAt(cell);
    return npc;
  }
  FlowerReadyBuyData Sale(int x) {
    FlowerReadyBuyData d;
    d.flowerStandDefId = 28120001;
    d.grid = Grid(x, 67);
    d.selItemDefId = 40010001;
    d.price = 10;
    return d;
  }
  engine::assets::TemplatePtr shopper_;
  NPCManager2* director_ = nullptr;
};

TEST_F(ShopperTest, AShopperWalksInThroughTheDoorBuysAndLeaves) {
  ASSERT_NE(shop(), nullptr);
  ASSERT_TRUE(shop()->IsAvailable());
  NPCCtrller2* npc = director_->RunNPC(1, std::nullopt, true, false, true);
  ASSERT_NE(npc, nullptr);
  // The path: the entrance, then along the road to the door point beside the door rows.
  ASSERT_EQ(npc->listShopPath().size(), 3u);
  EXPECT_EQ(npc->innerDoorOpenPos().x, 44);
  EXPECT_EQ(npc->innerDoorOpenPos().y, 70);
  Messenger::Broadcast(FlowerStandController::FlowerFinished, {Sale(40)});
  director_->HandOutSale();
  ASSERT_TRUE(npc->buyInfo);
  bool opened = false, bought = false, shut = false;
  for (int i = 0; i < 2000 && npc->isInTown(); ++i) {
    world_.StepFrames(1);
    opened = opened || shop()->IsDoorOpen();
    bought = bought || npc->ownGoods != nullptr;
    if (bought && npc->isLeavingShop()) shut = !shop()->IsDoorOpen();
  }
  EXPECT_TRUE(opened);
  EXPECT_TRUE(bought);
  EXPECT_TRUE(shut);
  EXPECT_FALSE(npc->isInTown());
  EXPECT_EQ(director_->totalCount(), 0);
  EXPECT_FALSE(shop()->IsDoorOpen());
  // Opened on the way in, closed inside; opened on the way out, closed outside.
  EXPECT_EQ(npc->doorEvents, (std::vector<std::string>{"open", "close", "open", "close"}));
}

// While the tutorial is on and its flower-selling steps are open, a stand and the cash register
// are not moved, turned or stored; a finished or switched-off tutorial gives the row's answers.
TEST_F(ShopperTest, TheTutorialsSellingStepsHoldTheStandsAndTheRegister) {
  auto* stand = dynamic_cast<FlowerStandController*>(At(40, 67));
  ASSERT_NE(stand, nullptr);
  auto* till = engine::Object::Create("register")->AddComponent<MoneyCheckAccount>();
  till->Item = stand->Item;  // a movable row, so only the tutorial can hold it
  bool enabled = false, finished = false;
  GuideHooks& h = GuideHooks::Get();
  h.isEnabled = [&enabled] { return enabled; };
  h.flowerSellRelatedFinished = [&finished] { return finished; };
  struct Case {
    bool enabled, finished, free;
  } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
  for (const Case& c : cases) {
    enabled = c.enabled;
    finished = c.finished;
    for (ThingCtrller* t : {static_cast<ThingCtrller*>(stand), static_cast<ThingCtrller*>(till)}) {
      EXPECT_EQ(t->CanMove(), c.free) << t->TypeName() << " " << c.enabled << c.finished;
      EXPECT_EQ(t->CanRotate(), c.free) << t->TypeName() << " " << c.enabled << c.finished;
      EXPECT_EQ(t->CanRecycle(), c.free) << t->TypeName() << " " << c.enabled << c.finished;
    }
  }
  h.isEnabled = nullptr;
  h.flowerSellRelatedFinished = nullptr;
}

TEST_F(ShopperTest, TheLayoutLeavesOutTheCellsUnderThingsInside) {
  auto info = GetFlowerShopThingInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->things.size(), 2u);
  auto walkable = [&](int x, int y) {
    return std::any_of(info->validGrids.begin(), info->validGrids.end(), [&](const Grid& g) { return g.x == x && g.y == y; });
  };
  EXPECT_FALSE(walkable(40, 67));
  EXPECT_FALSE(walkable(42, 67));
  EXPECT_TRUE(walkable(41, 67));
  EXPECT_TRUE(walkable(44, 70));  // just inside the door
  EXPECT_FALSE(walkable(45, 69));  // the door itself is no floor
  // A shopper stands in the way of things put on its cell.
  NPCCtrller2* npc = director_->RunNPC(1, Grid(41, 68), true, false, true);
  ASSERT_NE(npc, nullptr);
  EXPECT_FALSE(director_->IsGridAvaliable(Grid(41, 68)));
  EXPECT_EQ(shop()->IsOverlapsWallAreas(Grid(41, 68), Grid(41, 68)), 3);
  EXPECT_TRUE(director_->IsAreaGridAvaliable(Grid(38, 66), Grid(40, 67)));
}

TEST_F(ShopperTest, UnlockedShopLandGrowsTheShop) {
  ASSERT_EQ(shop()->MySizeX, 8);
  ASSERT_EQ(shop()->floorGrids.size(), 7u * 5u);
  engine::Object* piece = shop()->things.at("44x70").Deco.get();
  ASSERT_TRUE(map_->UnlockBlock(4));
  world_.StepFrames(2);
  EXPECT_EQ(shop()->MySizeX, 12);
  EXPECT_EQ(shop()->floorGrids.size(), 11u * 5u);
  EXPECT_EQ(shop()->leftWallGrids.size(), 11u);
  // The pieces that stood keep their objects; the open cells reach the new strip.
  EXPECT_EQ(shop()->things.at("44x70").Deco.get(), piece);
  EXPECT_TRUE(std::any_of(shop()->GetOpenGrides().begin(), shop()->GetOpenGrides().end(),
                          [](const Grid& g) { return g.x == 34 && g.y == 66; }));
}

TEST_F(ShopperTest, AWalkOntoAStandStopsAndPutsTheShopperBack) {
  NPCCtrller2* npc = HeldShopperAt({40, 69});
  ASSERT_NE(npc, nullptr);
  bool completed = true;
  engine::StartRoutine(npc, npc->Walk({{40, 69}, {40, 65}}, nullptr, false, &completed));
  world_.StepFrames(60);
  // The stand at (40, 67) ends the walk: the shopper stands on the last free cell before it.
  EXPECT_FALSE(completed);
  EXPECT_EQ(npc->currentGrid().x, 40);
  EXPECT_EQ(npc->currentGrid().y, 68);
  // Free floor cells and the door walk through; the wall's cells do not.
  completed = false;
  npc->PlaceAt({41, 69});
  engine::StartRoutine(npc, npc->Walk({{41, 69}, {43, 69}, {43, 70}, {47, 70}}, nullptr, false, &completed));
  world_.StepFrames(200);
  EXPECT_TRUE(completed);
  EXPECT_EQ(npc->currentGrid().x, 47);
  completed = true;
  npc->PlaceAt({44, 68});
  engine::StartRoutine(npc, npc->Walk({{44, 68}, {46, 68}}, nullptr, false, &completed));
  world_.StepFrames(60);
  EXPECT_FALSE(completed);
  EXPECT_EQ(npc->currentGrid().x, 44);
}

TEST_F(ShopperTest, TheLayoutIsKeptUntilAThingInTheShopMoves) {
  ASSERT_TRUE(FlowerShopCellBlocked(Grid(40, 67)));
  ASSERT_FALSE(FlowerShopCellBlocked(Grid(41, 68)));
  const unsigned long kept = FlowerShopLayoutVersion();
  world_.StepFrames(3);
  EXPECT_EQ(FlowerShopLayoutVersion(), kept);
  // The stand at (40, 67) moves to (41, 68), as a drag moves its record and registry entry.
  ThingOnMap* entry = map_->ThingAt(40, 67);
  ASSERT_TRUE(entry && entry->ctrl && entry->ctrl->Item.buidlingInfo);
  entry->ctrl->Item.buidlingInfo->startGrid = entry->ctrl->Item.buidlingInfo->endGrid = Grid(41, 68);
  entry->UpdateItem(entry->ctrl->Item);
  world_.StepFrames(1);
  EXPECT_NE(FlowerShopLayoutVersion(), kept);
  EXPECT_FALSE(FlowerShopCellBlocked(Grid(40, 67)));
  EXPECT_TRUE(FlowerShopCellBlocked(Grid(41, 68)));
  // A shopper's walk through that cell now stops before it.
  NPCCtrller2* npc = HeldShopperAt({41, 70});
  ASSERT_NE(npc, nullptr);
  bool completed = true;
  engine::StartRoutine(npc, npc->Walk({{41, 70}, {41, 66}}, nullptr, false, &completed));
  world_.StepFrames(60);
  EXPECT_FALSE(completed);
  EXPECT_EQ(npc->currentGrid().x, 41);
  EXPECT_EQ(npc->currentGrid().y, 69);
}

TEST_F(ShopperTest, DepthFollowsAShoppersCell) {
  NPCCtrller2* a = director_->RunNPC(1, std::nullopt, true, false, true);
  NPCCtrller2* b = director_->RunNPC(1, std::nullopt, true, false, true);
  ASSERT_TRUE(a && b);
  a->StopState();
  b->StopState();
  a->PlaceAt({41, 68});
  b->PlaceAt({42, 69});
  // The moving pass runs every 0.2 s.
  world_.Advance(0.3);
  const float aAlone = a->z(), bAlone = b->z();
  EXPECT_NE(aAlone, bAlone);
  // a steps onto b's spot: both take b's cell slot, one step apart; b, listed later and no
  // further back, stays the nearer one.
  a->PlaceAt({42, 69});
  world_.Advance(0.3);
  EXPECT_FLOAT_EQ(a->z(), bAlone);
  EXPECT_NEAR(a->z() - b->z(), 0.0001f, 2e-6f);
  // Back on its own cell, a takes that cell's slot again.
  a->PlaceAt({41, 68});
  world_.Advance(0.3);
  EXPECT_FLOAT_EQ(a->z(), aAlone);
  EXPECT_FLOAT_EQ(b->z(), bAlone);
}

TEST_F(ShopperTest, SalesGoOutOldestFirstAndAFinishedStandDropsOnlyItsOwn) {
  Messenger::Broadcast(FlowerStandController::FlowerFinished, {Sale(40)});
  Messenger::Broadcast(FlowerStandController::FlowerFinished, {Sale(42)});
  Messenger::Broadcast(FlowerStandController::FlowerFinished, {Sale(40)});
  ASSERT_EQ(director_->queue().size(), 3u);
  NPCCtrller2* a = director_->RunNPC(1, std::nullopt, true, false, true);
  NPCCtrller2* b = director_->RunNPC(1, std::nullopt, true, false, true);
  director_->HandOutSale();
  director_->HandOutSale();
  ASSERT_TRUE(a->buyInfo && b->buyInfo);
  EXPECT_EQ(a->buyInfo->fsGrid.x, 40);
  EXPECT_EQ(b->buyInfo->fsGrid.x, 42);
  // The stand at 40 ends: its waiting sale and a's go; the stand of the same item at 42 keeps b's.
  director_->ClearBuyInfo(28120001, Grid(40, 67));
  EXPECT_TRUE(director_->queue().empty());
  EXPECT_FALSE(a->buyInfo);
  EXPECT_TRUE(b->buyInfo);
  // A shopper leaving with a sale it has not bought gives it back to the end of the queue.
  Messenger::Broadcast(FlowerStandController::FlowerFinished, {Sale(40)});
  director_->GiveBackBuyGoods(b);
  ASSERT_EQ(director_->queue().size(), 2u);
  EXPECT_EQ(director_->queue().back()->fsGrid.x, 42);
}

TEST_F(ShopperTest, ShoppersComeOnRealTimeAndSoonerWhileSalesWait) {
  director_->Init();
  director_->canAutoCreateNPC = true;
  const float first = director_->nextCreateTime() - static_cast<float>(engine::Time::realtimeSinceStartup());
  EXPECT_GE(first, 10.0f);
  EXPECT_LT(first, 20.0f);
  world_.Advance(first + 0.1);
  EXPECT_EQ(director_->totalCount(), 1);
  // Fewer than the two kept in town: the next one 1.5 s later.
  EXPECT_GT(director_->nextCreateTime() - engine::Time::realtimeSinceStartup(), 1.3);
  EXPECT_LE(director_->nextCreateTime() - engine::Time::realtimeSinceStartup(), 1.5);
  world_.Advance(1.6);
  EXPECT_EQ(director_->totalCount(), 2);
  const float later = director_->nextCreateTime() - static_cast<float>(engine::Time::realtimeSinceStartup());
  EXPECT_GE(later, 9.9f);
  // Sales waiting for more shoppers than are free call the next shopper sooner.
  for (int i = 0; i < 4; ++i) Messenger::Broadcast(FlowerStandController::FlowerFinished, {Sale(40)});
  EXPECT_NEAR(director_->nextCreateTime() - engine::Time::realtimeSinceStartup(), 1.5, 0.05);
}

TEST_F(ShopperTest, TheLoginPreloadLoadsTheShopperTemplatesBeforeItGoesOn) {
  director_->templateLookup = nullptr;
  for (bool loads : {true, false}) {
    SCOPED_TRACE(loads);
    NPCManager2::Instance()->StorePrefab(1, nullptr);
    std::vector<std::string> asked;
    std::function<void(UITemplateResult)> pending;
    UIAssets::SetLoader([&](const std::string& path, std::function<void(UITemplateResult)> done) {
      asked.push_back(path);
      pending = std::move(done);
    });
    int done = 0;
    director_->LoadAllNPCPrefabAsync([&done] { ++done; });
    // The load completes on a later frame: the preload waits for it.
    EXPECT_EQ(asked, std::vector<std::string>{"Thing/npc_shopper_1.prefab" + UIAssets::BundleExt()});
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(pending);
    if (loads) pending(shopper_);
    else pending(engine::assets::Error{"missing"});
    EXPECT_EQ(done, 1);
    // A template that did not load is asked for again when a shopper of it is needed.
    EXPECT_EQ(director_->HasPrefab(1), loads);
  }
}

TEST_F(ShopperTest, AtMostTwoTalkAndIndexesWrap) {
  NPCCtrller2* a = director_->RunNPC(1, std::nullopt, true, false, true);
  NPCCtrller2* b = director_->RunNPC(1, std::nullopt, true, false, true);
  NPCCtrller2* c = director_->RunNPC(1, std::nullopt, true, false, true);
  EXPECT_TRUE(a->_StartTalking("hi", 2));
  EXPECT_TRUE(b->_StartTalking("hi", 2));
  EXPECT_FALSE(c->_StartTalking("hi", 2));
  a->_StopTalking();
  EXPECT_TRUE(c->_StartTalking("hi", 2));
  // A talk shows its bubble for two seconds of real time, then frees the slot.
  a->_StopTalking();
  b->_StopTalking();
  c->_StopTalking();
  a->m_ConfigData->talkingTxt = {"npc_talk_1", "npc_talk_2", "npc_talk_3"};
  std::string last = a->TalkingTxt();
  for (int i = 0; i < 20; ++i) {
    const std::string next = a->TalkingTxt();
    EXPECT_NE(next, last);  // never the same text twice in a row
    last = next;
  }
  ASSERT_TRUE(a->_StartTalking("What lovely flowers!", 2));
  NPCTalkUIHelper* pool = NPCTalkUIHelper::Instance();
  const NPCTalkUI* bubble = pool->BubbleOf(a);
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->object().IsActiveSelf());
  EXPECT_EQ(bubble->text(), "What lovely flowers!");
  world_.Advance(2.6);  // pop-in, two seconds, pop-out
  EXPECT_FALSE(a->isTalking());
  EXPECT_EQ(pool->BubbleOf(a), nullptr);
  // Back in the pool, with the three that finished by themselves after their talks were ended.
  EXPECT_EQ(pool->idle().size(), 4u);
  EXPECT_TRUE(pool->busy().empty());
  director_->SetIndex(2147483646);
  EXPECT_EQ(director_->GetNPCConfigData(1, true, NPCConfigType::FlowerNPC)->index, 2147483646);
  EXPECT_EQ(director_->GetNPCConfigData(1, true, NPCConfigType::FlowerNPC)->index, 0);
  // Depth within the walkers' band, below the door.
  for (NPCCtrller2* n : {a, b, c}) {
    EXPECT_GE(n->priority(), 20000);
    EXPECT_LE(n->priority(), 30000);
  }
}

// The first talk check only schedules; every pause is drawn anew between 10 and 20 s from the
// director's seeded generator, and a due check moves the due time on even when refused.
TEST_F(ShopperTest, TalksComeAfterARandomPauseOfTenToTwentySeconds) {
  NPCCtrller2* a = director_->RunNPC(1, std::nullopt, true, false, true);
  ASSERT_NE(a, nullptr);
  a->_StopTalking();
  const auto now = [] { return engine::Time::realtimeSinceStartup(); };
  ASSERT_GT(now(), 0.0f);  // a due time of 0 would read as not scheduled
  float lo = 100, hi = 0;
  for (int i = 0; i < 200; ++i) {
    a->m_NextTalkingTime = 0;
    a->_CheckTalking();
    EXPECT_FALSE(a->isTalking());
    const float pause = a->m_NextTalkingTime - now();
    EXPECT_GE(pause, 10.0f);
    EXPECT_LE(pause, 20.0f);
    lo = std::min(lo, pause);
    hi = std::max(hi, pause);
  }
  EXPECT_LT(lo, 11.0f);
  EXPECT_GT(hi, 19.0f);
  // Due: it talks, and the next pause is drawn; due again while still talking: refused, and the
  // due time moves on all the same.
  for (bool talking : {false, true}) {
    a->m_NextTalkingTime = now();
    a->_CheckTalking();
    EXPECT_TRUE(a->isTalking()) << talking;
    EXPECT_GE(a->m_NextTalkingTime - now(), 10.0f) << talking;
    EXPECT_LE(a->m_NextTalkingTime - now(), 20.0f) << talking;
  }
  a->_StopTalking();
}

// A shopper whose template carries front and back skeleton players and an animation table with
// a pause animation.
class AnimatedShopperTest : public ShopperTest {
 protected:
  void SetUp() override {
    ShopperTest::SetUp();
    auto& registry = engine::assets::ComponentRegistry::Global();
    if (!registry.Find("SkeletonAnimationPlayer")) engine::skeleton::RegisterComponents(registry);
    engine::skeleton::SkeletonDataAssets::Add(engine::skeleton::ParseSkeletonData(
        R"({"name":"shopper_test","slots":[],"skins":{"default":{}},)"
        R"("animations":{"idle":{"duration":1.0},"walk":{"duration":0.8},"wave":{"duration":1.5},"carry":{"duration":0.8}}})",
        "shopper_test"));
    const std::string player = R"({"type":"SkeletonAnimation","skeletonDataAsset":"shopper_test"},{"type":"SkeletonAnimationPlayer"})";
    shopper_ = *engine::assets::Template::Parse(
        R"({"name":"npc","components":[{"type":"NPCCtrller2","m_WalkSpeed":4,"m_ListStateAnimMap":[)"
        R"({"stateType":0,"anim":"idle"},{"stateType":0,"anim":"wave","isPauseWalking":true},)"
        R"({"stateType":1,"anim":"walk"},{"stateType":3,"anim":"carry"}]}],)"
        R"("children":[{"name":"animator","components":[)" + player + R"(]},)"
        R"({"name":"back_animator","active":false,"components":[)" + player + R"(]}]})",
        "npc");
  }
  static std::string Playing(NPCCtrller2* n) { return n->animPlayer() ? n->animPlayer()->currentAnimationName() : "none"; }
};

TEST_F(AnimatedShopperTest, FacingPicksTheViewAndTheMirror) {
  NPCCtrller2* npc = director_->RunNPC(1, std::nullopt, true, false, true);
  ASSERT_NE(npc, nullptr);
  struct Case {
    engine::Vec2 dir;
    bool back, flip;
  } cases[] = {{{0, 0}, false, false}, {{1, 0}, false, true}, {{-1, 1}, true, true}, {{1, 1}, true, false}, {{-1, -1}, false, false}};
  for (const Case& c : cases) {
    npc->RotateByDir(c.dir);
    EXPECT_EQ(npc->isTurnBack(), c.back) << c.dir.x << "," << c.dir.y;
    EXPECT_EQ(npc->isFlipX(), c.flip) << c.dir.x << "," << c.dir.y;
    EXPECT_EQ(npc->object().Find("animator")->IsActiveSelf(), !c.back);
    EXPECT_EQ(npc->object().Find("back_animator")->IsActiveSelf(), c.back);
    ASSERT_NE(npc->animPlayer(), nullptr);
    EXPECT_EQ(npc->animPlayer()->object().GetComponent<engine::skeleton::SkeletonAnimation>()->flipX(), c.flip);
  }
}

TEST_F(AnimatedShopperTest, ACornerTurnsTheShopperInTheFrameItIsReached) {
  NPCCtrller2* npc = HeldShopperAt({41, 69});
  ASSERT_NE(npc, nullptr);
  bool completed = false;
  // Right along x (front view, mirrored), then up along y (back view, mirrored).
  engine::StartRoutine(npc, npc->Walk({{41, 69}, {43, 69}, {43, 70}}, nullptr, false, &completed));
  EXPECT_FALSE(npc->isTurnBack());
  EXPECT_TRUE(npc->isFlipX());
  int frames = 0, turnedAt = -1, cornerAt = -1;
  for (; frames < 120 && !completed; ++frames) {
    world_.StepFrames(1);
    const bool atCorner = npc->position().x == 43 && npc->position().y == 69;
    if (atCorner && cornerAt < 0) cornerAt = frames;
    if (npc->isTurnBack() && turnedAt < 0) turnedAt = frames;
    if (npc->position().x < 43) {
      EXPECT_FALSE(npc->isTurnBack()) << frames;
    }
    // The shown view's player is the active one and plays the walk.
    EXPECT_EQ(npc->object().Find("back_animator")->IsActiveSelf(), npc->isTurnBack()) << frames;
    EXPECT_EQ(Playing(npc), "walk") << frames;
    EXPECT_TRUE(npc->isFlipX()) << frames;
  }
  EXPECT_TRUE(completed);
  EXPECT_GE(cornerAt, 0);
  EXPECT_EQ(turnedAt, cornerAt);
  EXPECT_EQ(npc->currentGrid().x, 43);
  EXPECT_EQ(npc->currentGrid().y, 70);
}

TEST_F(AnimatedShopperTest, ATapPausesAWalkForOnePauseAnimation) {
  NPCCtrller2* npc = director_->RunNPC(1, std::nullopt, true, false, true);
  ASSERT_NE(npc, nullptr);
  world_.StepFrames(3);
  ASSERT_EQ(npc->animStateType, NPCAnimStateType::Walk);
  EXPECT_EQ(Playing(npc), "walk");
  npc->OnTap();
  ASSERT_TRUE(npc->isWalkingPause());
  EXPECT_EQ(Playing(npc), "wave");
  const engine::Vec2 at = npc->position();
  world_.Advance(1.0);
  EXPECT_TRUE(npc->isWalkingPause());
  EXPECT_EQ(npc->position().x, at.x);
  EXPECT_EQ(npc->position().y, at.y);
  // The pause animation ends: the shopper walks on with its walk animation.
  world_.Advance(1.0);
  EXPECT_FALSE(npc->isWalkingPause());
  EXPECT_EQ(Playing(npc), "walk");
  EXPECT_NE(npc->position().y, at.y);
  // Standing idle or carrying a unit, a tap does nothing.
  npc->animStateType = NPCAnimStateType::Idle;
  npc->OnTap();
  EXPECT_FALSE(npc->isWalkingPause());
  npc->animStateType = NPCAnimStateType::Walk;
  npc->ownGoods = std::make_shared<NPCBuyInfo>();
  npc->OnTap();
  EXPECT_FALSE(npc->isWalkingPause());
  npc->ownGoods = nullptr;
  npc->canClick = false;
  npc->OnTap();
  EXPECT_FALSE(npc->isWalkingPause());
}

TEST_F(AnimatedShopperTest, AMapTapOnAShoppersCellReachesTheShopper) {
  NPCCtrller2* npc = director_->RunNPC(1, std::nullopt, true, false, true);
  ASSERT_NE(npc, nullptr);
  world_.StepFrames(3);
  ASSERT_EQ(npc->animStateType, NPCAnimStateType::Walk);
  // The walk stands still on a stopped game clock while the finger presses and lifts.
  engine::Time::SetTimeScale(0);
  struct Restore {
    ~Restore() { engine::Time::SetTimeScale(1); }
  } restore;
  auto tap = [this](const Grid& cell) {
    map_->LookAt(cell);
    world_.StepFrames(1);
    const std::optional<engine::Vec2> at = map_->CellScreenPoint(cell);
    ASSERT_TRUE(at.has_value());
    map_->touch()->FingerDown(3, *at);
    world_.StepFrames(1);
    map_->touch()->FingerUp(3, *at);
    world_.StepFrames(1);
  };
  // Beside the shopper the tap is the land's; on its cell the shopper pauses.
  const Grid cell = npc->currentGrid();
  tap(Grid(cell.x - 3, cell.y - 3));
  EXPECT_FALSE(npc->isWalkingPause());
  tap(npc->currentGrid());
  EXPECT_TRUE(npc->isWalkingPause());
}

// A shopper whose views have no skeleton data (the stand-in figure with its hand slots) and an
// animation table with a walk for carried flowers; the goods pictures come from a loader that
// holds the ones a test puts in `pictures`.
class CarriedFlowerTest : public ShopperTest {
 protected:
  void SetUp() override {
    ShopperTest::SetUp();
    auto& registry = engine::assets::ComponentRegistry::Global();
    if (!registry.Find("SkeletonAnimationPlayer")) engine::skeleton::RegisterComponents(registry);
    shopper_ = *engine::assets::Template::Parse(
        R"({"name":"npc_shopper_1","components":[{"type":"NPCCtrller2","m_WalkSpeed":4,"m_ListStateAnimMap":[)"
        R"({"stateType":1,"anim":"walk"},{"stateType":3,"anim":"walk_flower"}]}],)"
        R"("children":[{"name":"animator"},{"name":"back_animator","active":false}]})",
        "npc");
    SkeletonResources::SetAssetLoader([this](const std::string& file, const std::string& asset) {
      loads.push_back(file + "|" + asset);
      if (!pictures.count(file)) return engine::assets::AssetPtr();
      return engine::assets::AssetPtr(std::make_shared<engine::assets::TextureAsset>(file.substr(0, file.size() - suffix().size()), 40, 48));
    });
  }
  void TearDown() override {
    SkeletonResources::SetAssetLoader(nullptr);
    ShopperTest::TearDown();
  }
  static std::string suffix() { return SkeletonResources::LowerPath(SkeletonResources::BundleSuffix()); }
  static NPCBuyInfoPtr Flower(int packageDefId) {
    auto goods = std::make_shared<NPCBuyInfo>();
    goods->flowerDefId = 40010001;
    goods->packageDefId = packageDefId;
    return goods;
  }
  static engine::skeleton::SkeletonAnimation* Shown(NPCCtrller2* npc) {
    return npc->animPlayer() ? npc->animPlayer()->object().GetComponent<engine::skeleton::SkeletonAnimation>() : nullptr;
  }
  std::set<std::string> pictures;
  std::vector<std::string> loads;
};

TEST_F(CarriedFlowerTest, ACarriedFlowerAndItsWrappingShowInTheHandSlots) {
  struct Case {
    int packageDefId;
    std::string wrapping;
  } cases[] = {{-1, "default_wrapping"}, {50010001, "50010001"}};
  for (const Case& c : cases) {
    const std::string flower = "r40010001fs.png", front = c.wrapping + "f.png", back = c.wrapping + "b.png";
    pictures = {"goodssprite_sprite/" + flower + suffix(), "goodssprite_package/" + front + suffix(),
                "goodssprite_package/" + back + suffix()};
    NPCCtrller2* npc = HeldShopperAt({41, 69});
    ASSERT_NE(npc, nullptr);
    npc->RotateByDir({-1, -1});
    npc->ownGoods = Flower(c.packageDefId);
    npc->UpdateWalkState();
    ASSERT_NE(npc->animPlayer(), nullptr) << "the stand-in figure plays";
    EXPECT_EQ(npc->animPlayer()->currentAnimationName(), "walk_flower");
    engine::skeleton::SkeletonAnimation* skel = Shown(npc);
    ASSERT_NE(skel, nullptr);
    ASSERT_NE(skel->skin(), nullptr);
    EXPECT_EQ(skel->skin()->name(), "new skin") << c.wrapping;
    // The wrapping's back is drawn behind the flower, its front before it, all over the figure.
    const int bodySlot = skel->FindSlotIndex("StandIn"), backSlot = skel->FindSlotIndex("change2/0001-2"),
              flowerSlot = skel->FindSlotIndex("change3/flower"), frontSlot = skel->FindSlotIndex("change1/0001-1");
    EXPECT_TRUE(bodySlot >= 0 && bodySlot < backSlot && backSlot < flowerSlot && flowerSlot < frontSlot);
    struct Slot {
      int index;
      std::string slot, picture;
      float x, y, rotation;
    } slots[] = {{flowerSlot, "change3/flower", "r40010001fs", 3.95f, 57.48f, -86.67f},
                 {frontSlot, "change1/0001-1", c.wrapping + "f", 5.39f, 47.64f, -82.91f},
                 {backSlot, "change2/0001-2", c.wrapping + "b", 6.38f, 48.11f, -82.91f}};
    for (const Slot& sl : slots) {
      const engine::skeleton::RegionAttachment* a = skel->GetSlotAttachment(sl.index);
      ASSERT_NE(a, nullptr) << sl.slot;
      EXPECT_EQ(a->name, sl.slot);
      EXPECT_FLOAT_EQ(a->x, sl.x) << sl.slot << ": the offsets are crossed";
      EXPECT_FLOAT_EQ(a->y, sl.y) << sl.slot;
      EXPECT_FLOAT_EQ(a->rotation, sl.rotation) << sl.slot;
      EXPECT_FLOAT_EQ(a->width * a->scaleX, 40) << sl.slot << ": one pixel a skeleton unit";
      EXPECT_TRUE(a->atlas.empty()) << sl.slot;
      ASSERT_TRUE(a->material) << sl.slot;
      EXPECT_EQ(a->material->GetTexture(engine::assets::kMainTexture)->path, sl.picture + "-pma-") << sl.slot;
    }
    // Each picture from its own bundle, by its whole file name (loaded once for the run).
    for (const std::string& name : {"goodssprite_package/" + front, "goodssprite_sprite/" + flower,
                                    "goodssprite_package/" + back}) {
      const std::string asset = name.substr(name.find('/') + 1);
      EXPECT_NE(std::find(loads.begin(), loads.end(), name + suffix() + "|" + asset), loads.end()) << name;
    }
    EXPECT_EQ(npc->HeldPictures(), (std::vector<std::string>{front, flower, back}));
    EXPECT_NE(npc->Describe().find("carrying 40010001 holds " + front + " " + flower + " " + back), std::string::npos)
        << npc->Describe();
    // The back view's hands show it too.
    npc->RotateByDir({1, 1});
    ASSERT_TRUE(npc->isTurnBack());
    EXPECT_EQ(Shown(npc)->skin()->name(), "new skin");
    EXPECT_EQ(npc->HeldPictures().size(), 3u);
    // Set down: the walk's own skin, empty hands.
    npc->ownGoods = nullptr;
    npc->UpdateWalkState();
    EXPECT_EQ(npc->animPlayer()->currentAnimationName(), "walk");
    EXPECT_EQ(Shown(npc)->skin()->name(), "default");
    EXPECT_TRUE(npc->HeldPictures().empty());
    EXPECT_EQ(Shown(npc)->GetSlotAttachment(flowerSlot), nullptr);
    npc->LeaveTown();
  }
}

TEST_F(CarriedFlowerTest, MissingPicturesAreLoggedOnceAndLeaveTheRowsOwnSkin) {
  engine::LogCapture log;
  NPCCtrller2* npc = HeldShopperAt({41, 69});
  ASSERT_NE(npc, nullptr);
  npc->ownGoods = Flower(-1);
  npc->UpdateWalkState();
  ASSERT_NE(npc->animPlayer(), nullptr);
  EXPECT_EQ(npc->animPlayer()->currentAnimationName(), "walk_flower") << "the walk plays all the same";
  ASSERT_NE(Shown(npc)->skin(), nullptr);
  EXPECT_EQ(Shown(npc)->skin()->name(), "default") << "every picture missing: the row's own skin";
  EXPECT_TRUE(npc->HeldPictures().empty());
  EXPECT_TRUE(log.Contains("no picture r40010001fs.png in the bundle goodssprite_sprite/r40010001fs.png" + suffix(),
                           engine::LogLevel::Error));
  const std::size_t errors = log.Count(engine::LogLevel::Error);
  EXPECT_EQ(errors, 3u);
  npc->UpdateWalkState();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), errors) << "said once per picture";
  // The flower alone arrives (the next try loads again): it shows without its wrapping.
  pictures = {"goodssprite_sprite/r40010001fs.png" + suffix()};
  npc->UpdateWalkState();
  EXPECT_EQ(Shown(npc)->skin()->name(), "new skin");
  EXPECT_EQ(npc->HeldPictures(), std::vector<std::string>{"r40010001fs.png"});
  // A bundle name that could leave its folder is never loaded.
  loads.clear();
  npc->m_SlotResFormat = "../{0}";
  npc->UpdateWalkState();
  for (const std::string& l : loads) EXPECT_EQ(l.find(".."), std::string::npos) << l;
}

TEST_F(CarriedFlowerTest, DefaultEntriesFillWhatTheTemplateLeavesAndBothViewsMatch) {
  auto made = engine::assets::Instantiate(*shopper_, nullptr);
  ASSERT_TRUE(made);
  auto* npc = (*made)->GetComponent<NPCCtrller2>();
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->m_SlotResFormat, "{0}fs.png");
  EXPECT_EQ(npc->m_SlotFrontPackageResFormat, "{0}f.png");
  EXPECT_EQ(npc->m_SlotBackPackageResFormat, "{0}b.png");
  // An entry the template keeps for itself.
  npc->m_SlotBackPackageChangerDataBack.useInspectorValue = true;
  npc->m_SlotBackPackageChangerDataBack.slotName = "bag";
  npc->UpdateWalkState();
  using Data = SkeletonAnimSlotRegionChangerData;
  struct Case {
    const Data* front;
    const Data* back;
    const char* slot;
    float ox, oy, rotation;
  } cases[] = {{&npc->m_SlotChangerData, &npc->m_SlotChangerDataBack, "change3/flower", 57.48f, 3.95f, -86.67f},
               {&npc->m_SlotFrontPackageChangerData, &npc->m_SlotFrontPackageChangerDataBack, "change1/0001-1", 47.64f,
                5.39f, -82.91f},
               {&npc->m_SlotBackPackageChangerData, nullptr, "change2/0001-2", 48.11f, 6.38f, -82.91f}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.front->slotName, c.slot);
    EXPECT_EQ(c.front->attachmentName, c.slot);
    EXPECT_FLOAT_EQ(c.front->offset.x, c.ox) << c.slot;
    EXPECT_FLOAT_EQ(c.front->offset.y, c.oy) << c.slot;
    EXPECT_FLOAT_EQ(c.front->rotation, c.rotation) << c.slot;
    EXPECT_FALSE(c.front->useAtlas);
    if (c.back) {
      EXPECT_TRUE(c.back->Equals(*c.front)) << c.slot;
    }
  }
  EXPECT_EQ(npc->m_SlotBackPackageChangerDataBack.slotName, "bag");
  // The entries for carried goods: front wrapping, flower, back wrapping, none from an atlas.
  const auto entries = npc->CarriedGoodsEntries(*Flower(-1));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].bundleName, "goodssprite_package/default_wrappingf.png");
  EXPECT_EQ(entries[1].bundleName, "goodssprite_sprite/r40010001fs.png");
  EXPECT_EQ(entries[1].spriteName, "r40010001fs.png");
  EXPECT_EQ(entries[2].bundleName, "goodssprite_package/default_wrappingb.png");
  for (const auto& e : entries) EXPECT_FALSE(e.useAtlas);
  engine::DestroyImmediate(*made);
}

TEST_F(CarriedFlowerTest, ATemplatesOwnEntriesAreKeptOnlyWhenItAsksAndBadOnesAreRefused) {
  auto t = engine::assets::Template::Parse(
      R"({"name":"npc_shopper_1","components":[{"type":"NPCCtrller2","m_SlotResFormat":"{0}_hand.png",)"
      R"("m_SlotChangerData":{"useInspectorValue":true,"slotName":"hand","attachmentName":"bloom","offset":[1,2],)"
      R"("rotation":30,"scaleX":0.5},"m_SlotFrontPackageChangerData":{"slotName":"ignored","offset":[9,9]}}],)"
      R"("children":[{"name":"animator"}]})",
      "npc");
  ASSERT_TRUE(t) << t.error();
  auto made = engine::assets::Instantiate(**t, nullptr);
  ASSERT_TRUE(made) << made.error();
  auto* npc = (*made)->GetComponent<NPCCtrller2>();
  ASSERT_NE(npc, nullptr);
  npc->UpdateWalkState();
  const SkeletonAnimSlotRegionChangerData& own = npc->m_SlotChangerData;
  EXPECT_EQ(own.slotName, "hand");
  EXPECT_EQ(own.attachmentName, "bloom");
  EXPECT_FLOAT_EQ(own.offset.y, 2);
  EXPECT_FLOAT_EQ(own.rotation, 30);
  EXPECT_FLOAT_EQ(own.scaleX, 0.5f);
  EXPECT_EQ(npc->m_SlotFrontPackageChangerData.slotName, "change1/0001-1") << "not asked for: the built-in entry";
  EXPECT_FLOAT_EQ(npc->m_SlotFrontPackageChangerData.offset.x, 47.64f);
  const auto entries = npc->CarriedGoodsEntries(*Flower(-1));
  EXPECT_EQ(entries[1].slotName, "hand");
  EXPECT_EQ(entries[1].spriteName, "r40010001_hand.png");
  EXPECT_FALSE(entries[1].useInspectorValue) << "the entries applied are copies";
  // A copy of the shopper keeps them.
  (void)FxComponentRegistry();
  auto copy = engine::assets::CopyObject(**made, nullptr);
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ((*copy)->GetComponent<NPCCtrller2>()->m_SlotChangerData.attachmentName, "bloom");
  engine::DestroyImmediate(*made);
  engine::DestroyImmediate(*copy);
  for (const char* bad : {R"("m_SlotChangerData":[1])", R"("m_SlotChangerData":{"offset":[1]})",
                          R"("m_SlotBackPackageChangerDataBack":{"rotation":"left"})"}) {
    auto b = engine::assets::Template::Parse(
        std::string(R"({"name":"npc","components":[{"type":"NPCCtrller2",)") + bad + "}]}", "npc");
    if (!b) continue;  // refused as it is read
    auto m = engine::assets::Instantiate(**b, nullptr);
    EXPECT_FALSE(m) << bad;
    if (m) engine::DestroyImmediate(*m);
  }
}

// Talk bubbles in the UI's space over a map camera: a scaled "UI Root" with its own camera,
// so a bubble placed in the wrong space or through the wrong camera shows.
class TalkBubbleTest : public ShopperTest {
 protected:
  void SetUp() override {
    ShopperTest::SetUp();
    // The head anchor stands above the feet.
    shopper_ = *engine::assets::Template::Parse(
        R"({"name":"npc","components":[{"type":"NPCCtrller2","m_WalkSpeed":4}],"children":[{"name":"top","position":[0,1.5,0]}]})",
        "npc");
    uiRoot_ = engine::Object::Create("UI Root");
    uiRoot_->transform().SetPosition({0.3f, -0.2f, 0});
    uiRoot_->transform().SetLocalScale({0.004f, 0.004f, 1});
    engine::Object* cam = engine::Object::Create("UICamera");
    ui_ = cam->AddComponent<engine::ui::Camera>();
    pool_ = NPCTalkUIHelper::Instance();
    world_.StepFrames(1);  // the pool moves under the UI root when it starts
  }
  // The bubble's screen point through the UI camera.
  engine::Vec2 ScreenOf(const NPCTalkUI* b) const {
    const engine::Vec3 s = ui_->WorldToScreenPoint(b->transform().position());
    return {s.x, s.y};
  }
  float Scale(const NPCTalkUI* b) const { return b->transform().localScale().x; }
  engine::Object* uiRoot_ = nullptr;
  engine::ui::Camera* ui_ = nullptr;
  NPCTalkUIHelper* pool_ = nullptr;
};

TEST_F(TalkBubbleTest, ABubblePopsInFollowsTheHeadStaysItsTimeAndPopsOut) {
  NPCCtrller2* npc = HeldShopperAt({41, 67});
  ASSERT_NE(npc, nullptr);
  ASSERT_NE(engine::world::MapCamera::main(), nullptr);
  EXPECT_EQ(pool_->object().transform().parent(), &uiRoot_->transform());
  ASSERT_TRUE(npc->_StartTalking("Such roses!", 2));
  const NPCTalkUI* b = pool_->BubbleOf(npc);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->m_LBTxt);
  EXPECT_EQ(b->m_LBTxt->text(), "Such roses!");
  world_.StepFrames(1);
  const float popping = Scale(b);
  EXPECT_GT(popping, 0.2f);
  EXPECT_LT(popping, 1.0f);  // popping in
  world_.Advance(0.25);
  EXPECT_FLOAT_EQ(Scale(b), 1.0f);
  // Over the head, which stands above the shopper's feet, and following it when it moves.
  for (engine::Vec2 cell : {engine::Vec2{41, 67}, engine::Vec2{43, 69}}) {
    npc->PlaceAt(cell);
    world_.StepFrames(1);
    const engine::Vec2 head = npc->topScreenPos(), at = ScreenOf(b);
    EXPECT_NEAR(at.x, head.x, 0.05f) << cell.x;
    EXPECT_NEAR(at.y, head.y, 0.05f) << cell.x;
    const engine::Vec3 feet = engine::world::MapCamera::main()->WorldToScreenPoint(npc->transform().position());
    EXPECT_GT(head.y, feet.y);
  }
  // Two seconds of real time after the pop-in it pops out; the game's time scale does not count.
  engine::Time::SetTimeScale(0.25f);
  world_.Advance(1.6);
  EXPECT_FLOAT_EQ(Scale(b), 1.0f);
  EXPECT_TRUE(npc->isTalking());
  world_.Advance(0.4);
  EXPECT_LT(Scale(b), 1.0f);  // popping out
  EXPECT_TRUE(b->object().IsActiveSelf());
  EXPECT_TRUE(npc->isTalking());
  world_.Advance(0.3);
  EXPECT_FALSE(b->object().IsActiveSelf());
  EXPECT_FALSE(npc->isTalking());
  EXPECT_EQ(pool_->BubbleOf(npc), nullptr);
  EXPECT_EQ(pool_->idle().size(), 1u);
  engine::Time::SetTimeScale(1);
}

TEST_F(TalkBubbleTest, ThePoolReusesRestartsAndClears) {
  NPCCtrller2* npcs[3] = {HeldShopperAt({41, 67}), HeldShopperAt({42, 68}), HeldShopperAt({43, 69})};
  for (auto* n : npcs) ASSERT_NE(n, nullptr);
  // Three at once make three; once all have popped out they wait in the order they finished,
  // and the next talk takes the first of them.
  int hidden = 0;
  NPCTalkUI* made[3];
  for (int i = 0; i < 3; ++i) made[i] = pool_->ShowTalkUI(npcs[i], 1.0f + 0.5f * static_cast<float>(2 - i), "hi", [&] { ++hidden; });
  for (auto* m : made) ASSERT_NE(m, nullptr);
  EXPECT_EQ(pool_->busy().size(), 3u);
  world_.Advance(3);
  EXPECT_EQ(hidden, 3);
  ASSERT_EQ(pool_->idle().size(), 3u);
  EXPECT_EQ(pool_->idle()[0].get(), made[2]);
  EXPECT_EQ(pool_->idle()[2].get(), made[0]);
  EXPECT_EQ(pool_->ShowTalkUI(npcs[0], 1, "again"), made[2]);
  // A show on a bubble still showing starts it again: the earlier timing is lost.
  made[2]->Show(npcs[0], 2, "later", nullptr);
  world_.Advance(1.5);
  EXPECT_TRUE(made[2]->object().IsActiveSelf());
  EXPECT_EQ(made[2]->text(), "later");
  // Clear takes every bubble back at once and calls no hide callback.
  hidden = 0;
  pool_->ShowTalkUI(npcs[1], 5, "bye", [&] { ++hidden; });
  pool_->Clear();
  EXPECT_TRUE(pool_->busy().empty());
  for (const auto& r : pool_->idle()) EXPECT_FALSE(r->object().IsActiveSelf());
  world_.Advance(6);
  EXPECT_EQ(hidden, 0);
}

TEST_F(TalkBubbleTest, ABubbleWithoutAScaleTweenShowsAtOnceAndStillWaits) {
  NPCCtrller2* npc = HeldShopperAt({41, 67});
  ASSERT_NE(npc, nullptr);
  pool_->m_PrefabNPCTalkUI = *engine::assets::Template::Parse(R"({"name":"b","components":[{"type":"NPCTalkUI"}]})", "b");
  bool hidden = false;
  NPCTalkUI* b = pool_->ShowTalkUI(npc, 1, "plain", [&] { hidden = true; });
  ASSERT_NE(b, nullptr);
  world_.Advance(0.9);
  EXPECT_TRUE(b->object().IsActiveSelf());
  world_.Advance(0.2);
  EXPECT_FALSE(b->object().IsActiveSelf());
  EXPECT_TRUE(hidden);
}

}  // namespace
}  // namespace shop_test
