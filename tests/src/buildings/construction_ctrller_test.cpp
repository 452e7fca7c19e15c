// A cottage's chain played on a stepped server clock in a town of its own: site (built at once)
// -> L1 (60 s construction, ribbon, paint) -> L2 (120 s upgrade, ribbon, repair) -> L3.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/app.h"
#include "src/buildings/construction_manager.h"

#include "engine/world/touch_camera.h"
#include "src/buildings/buy_material.h"
#include "src/buildings/buy_material_handler.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/data/entity_manager.h"
#include "src/ui/window/window_name.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/buildings/speed_up_ui.h"
#include "src/ui/window/ui_module.h"
#include "src/config/app_data.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/core/game_mode.h"
#include "src/core/server_time.h"
#include "src/map/thing_updater.h"
#include "tests/src/map/map_fixture.h"
#include "tests/support/heard_by_tutorial.h"

namespace buildings_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

// Outdoor ids: their generic template stands in for the cottage's.
constexpr int kSite = 22810001, kL1 = 22810002, kL2 = 22810003, kL3 = 22810004, kNails = 43010001;

Bm_building_upgradeConfig Step(int id, int type, int time, int next, bool ribbon, int exp, std::string cost = "-1",
                               int count = 0) {
  Bm_building_upgradeConfig c;
  c.buildingDefId = id;
  c.upgradeType = type;
  c.upgradeTime = time;
  c.upgradeBuildingId = next;
  c.cutRibbon = ribbon;
  c.exp = exp;
  c.coolDownId = 77;
  c.upgradeItemId_1 = std::move(cost);
  c.upgradeItemCount_1 = count;
  c.upgradeItemId_2 = c.upgradeItemId_3 = "-1";
  return c;
}

class Chain : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}, {4, 0, 10, 9, 12}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(1, {1}, 1), Block(4, {4}, 2)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1), Cost(4)});
    b.Table(std::vector<Bm_buildingConfig>{Row(kSite, 1, 1), Row(kL1, 1, 1), Row(kL2, 1, 1), Row(kL3, 1, 1)});
    auto level = [this](int id) {
      Module_item_defConfig d = data_test::Def(id, 2281);
      if (auto art = ownArt_.find(id); art != ownArt_.end()) d.resourceId = art->second;
      return d;
    };
    b.Table(std::vector<Module_item_defConfig>{level(kSite), level(kL1), level(kL2), level(kL3),
                                               data_test::Def(kNails, 4301), data_test::Def(10000001, 1000)});
    b.Table(std::vector<Bm_building_upgradeConfig>{
        Step(kSite, 1, 60, kL1, false, 0), Step(kL1, 2, 120, kL2, true, 10, "0600143010003", 1),
        Step(kL2, 2, 300, kL3, true, 20, "0740143010001", 2), Step(kL3, 2, 0, -1, true, 30)});
    Bm_game_speedupConfig tiers;
    tiers.coolDownId = 77;
    tiers.gemCosts = {{"0", 1}, {"\"60\"", 3}, {"200", 6}};
    b.Table(std::vector<Bm_game_speedupConfig>{tiers});
  }
  void SetUp() override {
    MapTest::SetUp();
    ServerTime::Instance().SetServerSecond(1000);
  }
  ConstructionCtrller2* Cottage() { return dynamic_cast<ConstructionCtrller2*>(At(2, 2)); }
  // Levels whose resource names a template of the content: their art of their own.
  std::map<int, std::string> ownArt_;
  // Answers the first held request of that name with success, or with a refusal code.
  bool Answer(const std::string& api, int failCode = 0) {
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api && (r->successCallBack || r->failCallBack)) {
        if (failCode) r->RunFail(failCode, "refused");
        else r->RunSucess(Json::object());
        return true;
      }
    return false;
  }
  int Count(const std::string& api) {
    int n = 0;
    for (const std::string& s : Sent()) n += s.rfind(api + " ", 0) == 0;
    return n;
  }
};

class OwnArt : public Chain {
 protected:
  OwnArt() { ownArt_ = {{kSite, "cottage_site"}, {kL1, "cottage_1"}}; }
};

// The site's upgrade to a level with a template of its own: the next frame the building stands on
// an object made from that template, with a new controller kept at its cells and counting down
// the level's construction; the site's object goes. A level without one keeps its object.
TEST_F(OwnArt, AnUpgradeToALevelWithItsOwnTemplateStandsOnAnObjectMadeFromIt) {
  Enter(TownText("[1]", {{2, 2, 11, kSite}}, 500, 20));
  world_.StepFrames(1);
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Item.itemDefId, kL1);
  EXPECT_EQ(c->object().name(), "cottage_1");
  EXPECT_EQ(engine::FindObject("MapRoot/layer_Building/cottage_site"), nullptr);
  EXPECT_EQ(c->state, ConstructionState::Construct);
  EXPECT_EQ(ConstructionManager::Instance().GetConstruction(Grid(2, 2), c->Item.layer()), c);
  ASSERT_NE(map_->EntryOf(c), nullptr);
  EXPECT_EQ(map_->EntryOf(c)->Trans.get(), &c->object());
  EXPECT_EQ(map_->EntryOf(c)->DefID, kL1);
  // On to L2, which has no template of its own: the same object counts the upgrade down.
  Clock(c->Item.buidlingInfo->building->effectiveTime);
  EXPECT_EQ(c->OnClicked(), "ribbon");
  ASSERT_TRUE(Answer("building.cutRibbon"));
  EXPECT_EQ(c->OnClicked(), "paint panel");
  EXPECT_EQ(c->OnPaintClicked(), "painted");
  world_.StepFrames(2);
  EXPECT_EQ(Cottage(), c);
  EXPECT_EQ(c->Item.itemDefId, kL2);
  EXPECT_EQ(c->state, ConstructionState::Upgrade);
  EXPECT_EQ(c->object().name(), "cottage_1");
}

TEST_F(Chain, PlaysTheChainOnTheClock) {
  Enter(TownText("[1]", {{2, 2, 11, kSite}}, 500, 20));
  // The site needs no player step: it starts the construction of L1 on entry.
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Item.itemDefId, kL1);
  EXPECT_EQ(c->state, ConstructionState::Construct);
  // The frames of the entry may have moved the clock: count from the step's start.
  const std::int64_t end = c->Item.buidlingInfo->building->effectiveTime;
  Clock(end - 60);
  EXPECT_EQ(c->SecondsLeft(), 60);
  EXPECT_EQ(Count("building.upgrade"), 1);
  EXPECT_NE(map_->CellLine(2, 2).find("Construct left 60s"), std::string::npos) << map_->CellLine(2, 2);
  ThingUpdater* updater = ConstructionCtrller2::Updater();
  ASSERT_NE(updater, nullptr);
  EXPECT_EQ(updater->count(), 1u);

  // The end second edges: one second left, then ended at the end second itself.
  Clock(end - 1);
  EXPECT_EQ(c->state, ConstructionState::Construct);
  EXPECT_EQ(c->SecondsLeft(), 1);
  Clock(end);
  EXPECT_EQ(c->state, ConstructionState::RibbonCutting);
  EXPECT_EQ(updater->count(), 0u);  // removed at the end of the frame that ended it

  // The ribbon: one request in flight however often tapped; a refusal lets the player retry;
  // success gives the row's experience and waits for the paint.
  const int exp = UserDataManager::Instance().UserExp();
  EXPECT_EQ(c->OnClicked(), "ribbon");
  c->OnClicked();
  EXPECT_EQ(Count("building.cutRibbon"), 1);
  ASSERT_TRUE(Answer("building.cutRibbon", 30213));
  EXPECT_FALSE(c->isRibbonCutting());
  c->OnClicked();
  ASSERT_TRUE(Answer("building.cutRibbon"));
  EXPECT_EQ(UserDataManager::Instance().UserExp(), exp + 10);
  EXPECT_EQ(c->state, ConstructionState::NeedPaint);

  // Paint: a tap shows the paint panel (a second hides it), its brush runs the upgrade step to
  // L2, which counts down 120 s; the speed-up prices 120 s at 3 diamonds.
  EXPECT_EQ(c->OnPaintClicked(), "");
  EXPECT_EQ(c->OnClicked(), "paint panel");
  EXPECT_EQ(c->OnClicked(), "paint panel hidden");
  EXPECT_EQ(c->OnClicked(), "paint panel");
  EXPECT_TRUE(c->isPaintPanelShown());
  EXPECT_EQ(c->OnPaintClicked(), "painted");
  EXPECT_FALSE(c->isPaintPanelShown());
  EXPECT_EQ(c->Item.itemDefId, kL2);
  EXPECT_EQ(c->state, ConstructionState::Upgrade);
  EXPECT_EQ(c->SecondsLeft(), 120);
  EXPECT_EQ(c->SpeedUpCost(), 3);
  EXPECT_EQ(c->OnClicked(), "speedup 3");
  EXPECT_EQ(c->PaySpeedUp(), "");
  EXPECT_EQ(UserDataManager::Instance().userPayment->money, 17);
  EXPECT_EQ(c->state, ConstructionState::RibbonCutting);
  EXPECT_EQ(c->SecondsLeft(), 0);
  const std::vector<std::string> sent = Sent();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "building.payForSpeedUp [" + std::to_string(AppData::USER_ID) + ",\"2x2\",3,3," + std::to_string(end) + "]"),
            sent.end());
  EXPECT_EQ(c->PaySpeedUp(), "nothing counts down");

  // Repair takes the nails; L3 is the chain's end: no step past it.
  ItemProxy::Instance().AddItem(kNails, 5);
  c->OnClicked();
  ASSERT_TRUE(Answer("building.cutRibbon"));
  EXPECT_EQ(c->state, ConstructionState::NeedRepair);
  EXPECT_EQ(c->OnClicked(), "repair window");
  EXPECT_EQ(Count("building.upgrade"), 2);
  c->DoRepair();
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kNails), 3);
  EXPECT_EQ(c->SecondsLeft(), 300);
  Clock(end + 300);
  EXPECT_EQ(c->state, ConstructionState::RibbonCutting);
  c->OnClicked();
  ASSERT_TRUE(Answer("building.cutRibbon"));
  EXPECT_EQ(c->state, ConstructionState::Finish);
  EXPECT_TRUE(c->IsCanGoGoGo());
  EXPECT_FALSE(c->SendUpgrade());
  EXPECT_EQ(Count("building.upgrade"), 3);
}

// The tutorial hears the ribbon once, with the building's id, when the construction's time is up
// and not before.
TEST_F(Chain, TheTutorialHearsTheRibbonWhenTheConstructionEnds) {
  test_support::HeardByTutorial heard;
  Enter(TownText("[1]", {{2, 2, 11, kSite}}, 500, 20));
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  const std::int64_t end = c->Item.buidlingInfo->building->effectiveTime;
  using Heard = std::vector<test_support::HeardByTutorial::Event>;
  Clock(end - 1);
  EXPECT_EQ(heard.Starting("Thing.RibbonCutting"), Heard{});
  Clock(end);
  EXPECT_EQ(heard.Starting("Thing.RibbonCutting"), (Heard{{"Thing.RibbonCutting", kL1}}));
  Clock(end + 5);
  EXPECT_EQ(heard.Starting("Thing.RibbonCutting").size(), 1u);
}

TEST_F(Chain, TooFewDiamondsOpensTheStoreAndSendsNothing) {
  Enter(TownText("[1]", {{2, 2, 11, kSite}}, 500, 0));
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  Clock(c->Item.buidlingInfo->building->effectiveTime - 60);
  engine::Notices::Clear();
  EXPECT_EQ(c->PaySpeedUp(), "not enough diamonds");
  EXPECT_EQ(engine::Notices::Count("RechargePanel.Opened"), 1);
  EXPECT_EQ(Count("building.payForSpeedUp"), 0);
  EXPECT_EQ(c->SecondsLeft(), 60);
}

TEST_F(Chain, ASpeedUpTakesTheServersMoneyAndARefusalPutsTheStepAndDiamondsBack) {
  struct Case {
    const char* name;
    int failCode;      // 0: answered
    Json answer;       // the answer when not refused
    int money;         // the diamonds afterwards
    bool countsDown;   // the step runs again
  };
  const Case cases[] = {
      {"refused", 30215, Json(), 20, true},
      {"answered false", 0, Json{{"status", false}}, 20, true},
      {"success", 0, Json{{"status", true}, {"cost", 1}, {"money", 16}}, 16, false},
  };
  // One step tried again after each refusal, on the clock of its start.
  Enter(TownText("[1]", {{2, 2, 11, kSite}}, 500, 20));
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  const std::int64_t end = c->Item.buidlingInfo->building->effectiveTime;
  Clock(end - 60);
  for (const Case& k : cases) {
    ASSERT_EQ(c->PaySpeedUp(), "") << k.name;
    EXPECT_EQ(UserDataManager::Instance().userPayment->money, 17) << k.name;
    EXPECT_EQ(c->SecondsLeft(), 0) << k.name;
    bool answered = false;
    const auto& all = RequestQueueManager::Instance()->allRequests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (const RequestPtr r = *it; r->APIName == "building.payForSpeedUp") {
        if (k.failCode) r->RunFail(k.failCode, "refused");
        else r->RunSucess(k.answer);
        answered = true;
        break;
      }
    ASSERT_TRUE(answered) << k.name;
    EXPECT_EQ(UserDataManager::Instance().userPayment->money, k.money) << k.name;
    EXPECT_EQ(c->Item.buidlingInfo->building->effectiveTime, k.countsDown ? end : ServerTime::Instance().ServerSecond()) << k.name;
    EXPECT_EQ(c->SecondsLeft(), k.countsDown ? 60 : 0) << k.name;
    if (k.countsDown) {
      EXPECT_EQ(c->state, ConstructionState::Construct) << k.name;
      EXPECT_NE(c->speedUpUI(), nullptr) << k.name;
    }
  }
  EXPECT_EQ(c->state, ConstructionState::RibbonCutting);
}

TEST_F(Chain, DestroyingACountingDownBuildingLeavesTheUpdaterAtOnce) {
  Enter(TownText("[1]", {{2, 2, 11, kSite}}));
  ThingUpdater* updater = ConstructionCtrller2::Updater();
  ASSERT_EQ(updater->count(), 1u);
  engine::DestroyImmediate(&Cottage()->object());
  EXPECT_EQ(updater->count(), 0u);
}

}  // namespace
}  // namespace buildings_test

namespace buildings_test {
namespace {

// A cottage at L1 with its ribbon cut: waiting for the paint.
class Waiting : public Chain {
 protected:
  void EnterWaiting() {
    std::string text = TownText("[1]", {{2, 2, 11, kL1}});
    const std::string plain = "\"orient\":3}";
    text.replace(text.find(plain), plain.size(), "\"orient\":3,\"cutRibbon\":1}");
    Enter(text);
  }
};

TEST_F(Waiting, WithoutARecordAtTheCellTheStepStopsUnsentAndFree) {
  EnterWaiting();
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->state, ConstructionState::NeedPaint);
  BuildingProxy::Instance().groundList.erase("2x2");
  const int exp = UserDataManager::Instance().UserExp();
  EXPECT_EQ(c->OnClicked(), "paint panel");
  EXPECT_EQ(c->OnPaintClicked(), "");
  EXPECT_EQ(Count("building.upgrade"), 0);
  EXPECT_EQ(c->Item.itemDefId, kL1);
  EXPECT_EQ(c->state, ConstructionState::NeedPaint);
  EXPECT_EQ(UserDataManager::Instance().UserExp(), exp);
}

// The paint panel is an object over the building: brush and background in front of it, shown
// and hidden with the panel, and never mirrored, also over a mirrored building.
TEST_F(Waiting, ThePaintPanelStandsInFrontOfTheBuildingAndNeverReadsMirrored) {
  EnterWaiting();
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->state, ConstructionState::NeedPaint);
  EXPECT_EQ(c->paintPanelObject(), nullptr);
  ASSERT_EQ(c->OnClicked(), "paint panel");
  engine::Object* panel = c->paintPanelObject();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parent(), &c->object());
  EXPECT_TRUE(panel->IsActiveInHierarchy());
  ASSERT_NE(panel->Find("brush"), nullptr);
  ASSERT_NE(panel->Find("background"), nullptr);
  EXPECT_FLOAT_EQ(panel->Find("brush")->transform().localPosition().z, -0.002f);
  EXPECT_FLOAT_EQ(panel->Find("background")->transform().localPosition().z, -0.001f);
  EXPECT_GT(panel->transform().lossyScale().x, 0);
  EXPECT_EQ(c->OnClicked(), "paint panel hidden");
  EXPECT_FALSE(panel->IsActiveSelf());
  // Over a building mirrored by its scale the panel turns back.
  engine::Vec3 s = c->object().transform().localScale();
  c->object().transform().SetLocalScale({-std::fabs(s.x), s.y, s.z});
  EXPECT_EQ(c->OnClicked(), "paint panel");
  EXPECT_TRUE(panel->IsActiveSelf());
  EXPECT_LT(panel->transform().localScale().x, 0);
  EXPECT_GT(panel->transform().lossyScale().x, 0);
  // The sort puts the brush back in front after a depth change.
  panel->Find("brush")->transform().SetLocalPosition({0, 0, 0});
  c->ReDepth(Grid(2, 2));
  EXPECT_FLOAT_EQ(panel->Find("brush")->transform().localPosition().z, -0.002f);
  EXPECT_EQ(c->OnPaintClicked(), "painted");
  EXPECT_FALSE(panel->IsActiveSelf());
}

TEST_F(Waiting, ATapOnTheMapRunsTheClick) {
  EnterWaiting();
  ASSERT_NE(Cottage(), nullptr);
  map_->LookAt(Grid(2, 2));
  world_.StepFrames(1);
  auto at = map_->CellScreenPoint(Grid(2, 2));
  ASSERT_TRUE(at.has_value());
  map_->touch()->FingerDown(3, *at);
  world_.StepFrames(1);
  map_->touch()->FingerUp(3, *at);
  world_.StepFrames(1);
  EXPECT_TRUE(Cottage()->isPaintPanelShown());
  EXPECT_EQ(Cottage()->OnPaintClicked(), "painted");
  EXPECT_EQ(Count("building.upgrade"), 1);
  EXPECT_EQ(Cottage()->Item.itemDefId, kL2);
  EXPECT_EQ(Cottage()->state, ConstructionState::Upgrade);
}

}  // namespace
}  // namespace buildings_test

namespace buildings_test {
namespace {

// A login with a server branch loads the tables again while the town stands: a standing
// building keeps reading its chain rows, never freed memory.
TEST_F(Chain, AStandingBuildingKeepsItsChainRowsOverATableReload) {
  std::string text = TownText("[1]", {{2, 2, 11, kL2}});
  const std::string plain = "\"orient\":3}";
  text.replace(text.find(plain), plain.size(), "\"orient\":3,\"cutRibbon\":1}");
  Enter(text);
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->state, ConstructionState::NeedRepair);
  // The other tables stay alive to the end of the run: only the chain's rows are under test.
  static std::vector<ConfigManager::TableMap> kept;
  kept.push_back(ConfigManager::Instance()->configurations());
  kept.back().erase(FullNameOf<Bm_building_upgradeConfig>());
  config_test::ConfigBundle other;
  other.Table(std::vector<Bm_building_upgradeConfig>{Step(kL2, 2, 30, kL3, true, 20), Step(kL3, 2, 0, -1, true, 30)});
  const std::string path = path_ + ".other";
  engine::Files::WriteAtomic(path, other.Bytes());
  ASSERT_TRUE(ConfigManager::Instance()->LoadBundleFile(path).ok);
  ASSERT_NE(c->upgradInfo(), nullptr);
  EXPECT_EQ(c->upgradInfo()->upgradeTime, 300);
  EXPECT_EQ(c->upgradInfo()->upgradeItemCount_1, 2);
  // The state rule reads them on: still waiting for the repair, not the new row's shorter step.
  EXPECT_EQ(c->CurrentState(), ConstructionState::NeedRepair);
  EXPECT_EQ(c->OnClicked(), "repair window");
}

// L2 with its ribbon cut: waiting for the repair with two nails. The tap opens the split
// material window; its confirm button stays off while nails are short and starts the step once
// they arrive.
TEST_F(Chain, TheRepairWindowEnablesOnceTheMaterialsArriveAndItsButtonStartsTheStep) {
  std::string text = TownText("[1]", {{2, 2, 11, kL2}});
  const std::string plain = "\"orient\":3}";
  text.replace(text.find(plain), plain.size(), "\"orient\":3,\"cutRibbon\":1}");
  Enter(text);
  BuyMaterialHandler windows;
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->state, ConstructionState::NeedRepair);
  // The stand-in cottage runs the outdoor decoration's controller, whose tap closes the open
  // window before its click: the window the click opens stays.
  EXPECT_EQ(c->OnClicked(), "repair window");
  BuySplitMaterialUI* w = nullptr;
  world_.StepUntil([&w] {
    UIStatePtr st = UIModule::Instance().GetLoadState(WindowName::BuySplitMaterialUI);
    if (st && st->UIWindow.get() && st->isOpening()) w = st->UIWindow->object().GetComponent<BuySplitMaterialUI>();
    return w != nullptr;
  }, 200);
  ASSERT_NE(w, nullptr);
  engine::Object& root = w->object();
  auto label = [&root](const std::string& path) {
    engine::Object* o = root.Find(path);
    return o && o->GetComponent<engine::ui::Label>() ? o->GetComponent<engine::ui::Label>()->text() : "<none>";
  };
  EXPECT_EQ(label("CenterAnchor/Title"), "buildings_repairTitle");
  // The step's duration follows the button's text.
  EXPECT_EQ(label(std::string(BuySplitMaterialUI::kConfirmPath) + "/Label"), "Construction_Btn_Repair(5m0s)");
  EXPECT_EQ(label("CenterAnchor/Grid/children_1/item_count"), "[ed132b]0[-][564a39]/2");
  EXPECT_FALSE(root.Find("CenterAnchor/Grid/children_2")->IsActiveSelf());
  engine::ui::Button* confirm = root.Find(BuySplitMaterialUI::kConfirmPath)->GetComponent<engine::ui::Button>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(root.Find("CenterAnchor/BtnRoot")->IsActiveSelf());
  EXPECT_FALSE(confirm->isEnabled());
  EXPECT_EQ(Count("building.upgrade"), 0);
  // The nails arrive as a gain: the row and the button follow at once.
  EntityParam param;
  param.WithoutAnim();
  EntityManager::Instance().Do(EntityManager::GenerateEntity(2, EntityBehaviourType::Gain, EntityBehaviourModuleType::Item, kNails), param);
  EXPECT_EQ(label("CenterAnchor/Grid/children_1/item_count"), "[564a39]2[-][564a39]/2");
  EXPECT_TRUE(confirm->isEnabled());
  EXPECT_EQ(Count("building.upgrade"), 0);
  w->Confirm();
  EXPECT_EQ(Count("building.upgrade"), 1);
  EXPECT_EQ(c->Item.itemDefId, kL3);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kNails), 0);
  windows.Unregister();
}

}  // namespace
}  // namespace buildings_test

namespace buildings_test {
namespace {

// The construction manager keeps each building's controller under its start cell and layer:
// from the town's build, through the upgrade steps (the same controller takes each next level,
// one level a step), a move, and the return to the stock.
TEST_F(Chain, TheManagerKeepsEachBuildingsControllerByItsCell) {
  std::string text = TownText("[1]", {{2, 2, 11, kSite}, {5, 5, 12, kL3}});
  const std::string last = "\"buildingDefId\":" + std::to_string(kL3) + ",\"orient\":3}";
  text.replace(text.find(last), last.size(), "\"buildingDefId\":" + std::to_string(kL3) + ",\"orient\":3,\"cutRibbon\":1}");
  Enter(text);
  ConstructionManager& m = ConstructionManager::Instance();
  ConstructionCtrller2* c = Cottage();
  auto* other = dynamic_cast<ConstructionCtrller2*>(At(5, 5));
  ASSERT_NE(c, nullptr);
  ASSERT_NE(other, nullptr);
  const int layer = c->Item.layer();
  // The site stepped on to L1 on entry, in place.
  EXPECT_EQ(m.GetConstruction(Grid(2, 2), layer), c);
  EXPECT_EQ(m.GetConstruction(Grid(2, 2), layer + 1), nullptr);
  EXPECT_EQ(c->Item.itemDefId, kL1);
  EXPECT_EQ(m.GetConstructionCount(kSite), 0);
  EXPECT_EQ(m.GetConstructionCount(kL1), 1);
  EXPECT_EQ(m.GetConstructionByDecorId(11), c);
  EXPECT_EQ(m.GetConstructionByDecorId(12), other);
  EXPECT_EQ(m.GetConstructionByDecorId(99), nullptr);
  EXPECT_EQ(m.FindAllConstruction([](ConstructionCtrller2*) { return true; }).size(), 2u);
  EXPECT_EQ(m.FindConstruction(nullptr), nullptr);
  EXPECT_EQ(Count("building.upgrade"), 1);

  // Moved: kept under the new cell only.
  BuildingInfo* info = c->Item.buidlingInfo;
  BuildingProxy::Instance().MoveBuildingInfo(info, Grid(7, 2));
  m.MoveConstruction(Grid(2, 2), Grid(7, 2), layer);
  EXPECT_EQ(m.GetConstruction(Grid(2, 2), layer), nullptr);
  EXPECT_EQ(m.GetConstruction(Grid(7, 2), layer), c);

  // The next step there: the same controller takes L2 (one level, not two) and counts down.
  Clock(info->building->effectiveTime);
  c->OnClicked();
  ASSERT_TRUE(Answer("building.cutRibbon"));
  c->OnClicked();
  EXPECT_EQ(c->OnPaintClicked(), "painted");
  EXPECT_EQ(Count("building.upgrade"), 2);
  EXPECT_EQ(c->Item.itemDefId, kL2);
  EXPECT_EQ(info->defId(), kL2);
  EXPECT_EQ(c->state, ConstructionState::Upgrade);
  EXPECT_EQ(m.GetConstruction(Grid(7, 2), layer), c);
  EXPECT_EQ(m.GetConstructionCount(kL1), 0);
  EXPECT_EQ(m.GetConstructionCount(kL2), 1);
  EXPECT_EQ(map_->EntryOf(c)->DefID, kL2);

  // Taken off the map: its object goes to the pool, still kept under its cell, but no longer
  // found there or by its id.
  map_->RemoveThing(other);
  EXPECT_EQ(m.GetConstruction(Grid(5, 5), layer), nullptr);
  EXPECT_EQ(m.GetConstructionByDecorId(12), nullptr);
  EXPECT_EQ(m.FindAllConstruction([](ConstructionCtrller2*) { return true; }).size(), 1u);
}

}  // namespace
}  // namespace buildings_test
