// Each feature action the tutorial waits for, done through the feature itself, ends the step
// that names it: planting, harvesting, a field dropped from the shop, the plant window and its
// parts opening, the tap that sows.
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "src/config/settings_table.h"
#include "src/core/guide_hooks.h"
#include "src/data/item_proxy.h"
#include "src/farm/farm_ctrllers.h"
#include "src/farm/farm_windows.h"
#include "src/tutorial/beginner_guidance.h"
#include "src/ui/tips/drag_drop_extend_tip.h"
#include "src/ui/window/ui_module.h"
#include "tests/src/farm/farm_fixture.h"

namespace farm_test {
namespace {

class TutorialHooks : public FarmTest {
 protected:
  void TearDown() override {
    GuideHooks::Get().msgEvent = nullptr;
    GuideHooks::Get().dragItemDisabled = nullptr;
    if (BeginnerGuidance::Exists()) engine::DestroyImmediate(&BeginnerGuidance::Instance()->object());
  }
  static GuideRow Step(int s, const std::string& behaviour) {
    GuideRow r;
    r.indexId = 400 + s;
    r.guideGroup = 4;
    r.step = s;
    r.guideType = 10;
    r.trigger = 2;
    r.next = -1;
    r.triggerValue = 5;  // above the player's level: the tutorial is not finished
    r.endBehaviour = behaviour;
    return r;
  }
};

TEST_F(TutorialHooks, EachActionEndsTheStepThatWaitsForIt) {
  struct Case {
    const char* behaviour;
    std::function<void()> act;
  } cases[] = {
      {"$Flower.Plant", [] { Farm::TryPlant(kDaisy, LandAt(Grid(0, 0))); }},
      {"$Flower.Scissor", [this] {
         Clock(kT0 + 200);
         Farm::HarvestCrop(FlowerAt(Grid(0, 2)));
       }},
      {"$Thing.Create#21010001", [] {
         ItemProxy::Instance().AddItem(kField, 1);  // a field in stock
         EXPECT_EQ(MapCtrller::I->DropThing(kField, Grid(14, 4)), "");
       }},
      {"$UI.PlantUI.Open", [] { LandAt(Grid(2, 0))->OnClicked(); }},
      {"$UI.PlantMenu.Open", [] { LandAt(Grid(4, 0))->OnClicked(); }},
      {"$Flower.Plant.End", [] {
         LandAt(Grid(6, 0))->OnClicked();
         UIController* ui = UIModule::Instance().GetUIBase("PlantUI");
         ASSERT_TRUE(ui && ui->GetComponent<PlantUI>());
         ui->GetComponent<PlantUI>()->SowClick(kDaisy);
       }},
  };
  for (const Case& c : cases) {
    Enter(Town(Crop(3, kDaisy, kT0 + 100), "", 1, 3));
    Settle();
    GuideHooks::Get().msgEvent = [](const std::string& e, const Values& a) { BeginnerGuidance::Instance()->OnMsgEvent(e, a); };
    BeginnerGuidance& g = *BeginnerGuidance::Instance();
    g.LoadSteps({Step(3, c.behaviour), Step(4, "")});
    g.attachUIOpenEvent();
    g.ShowGuide(g.FindStep(4, 3));
    ASSERT_EQ(g.CurrentGuide(), g.FindStep(4, 3)) << c.behaviour;
    c.act();
    Settle();
    EXPECT_TRUE(g.isSpecifiedGuideFinished(4, 3)) << c.behaviour;
    EXPECT_EQ(g.CurrentGuide(), g.FindStep(4, 4)) << c.behaviour;
    engine::DestroyImmediate(&g.object());
  }
}

// A step on the plant window's scissors that ends by a back-track: closing the window (no
// scissors left under the drag root) reports it; the gather check sends the player back to the
// step before while ripe crops remain, without it the next step follows.
TEST_F(TutorialHooks, ClosingTheScissorsWindowBacktracks) {
  struct Case {
    const char* additionalLogic;
    const char* shown;
  } cases[] = {{"", "4/4"}, {"doesGatherNeedBackTrack", "4/2"}};
  // The windows' root with its drag root, where the tutorial finds its targets.
  engine::Object* ui = engine::Object::Create("UI Root");
  ui->SetTag("GuiRoot");
  ui->AddComponent<engine::ui::Root>();
  ui->AddComponent<engine::ui::Panel>();
  engine::Object::Create("DragDropRoot", ui)->AddComponent<UIDragDropRoot>();
  GuideHooks::Get().dragItemDisabled = [](engine::Object* item, const std::function<bool(engine::Object&)>& isKind) {
    BeginnerGuidance::Instance()->HelpToDoBackTrack(item, isKind);
  };
  for (const Case& c : cases) {
    Enter(Town(Crop(3, kDaisy, kT0 + 100), "", 1, 3));
    Settle();
    Clock(kT0 + 200);  // the crop at (0, 2) is ripe
    BeginnerGuidance& g = *BeginnerGuidance::Instance();
    GuideRow scissors = Step(3, "BackTrack");
    scissors.guideType = 3;
    scissors.endUIPanel = "PlantUI";
    scissors.endTargetDisplay = "PlantUI/Scissors/Scissor";
    scissors.additionalLogic = c.additionalLogic;
    g.LoadSteps({Step(2, ""), scissors, Step(4, "")});
    g.attachUIOpenEvent();
    g.ShowGuide(g.FindStep(4, 3));
    FlowerAt(Grid(0, 2))->OnClicked();
    Settle();
    ASSERT_TRUE(UIModule::Instance().IsOpen("PlantUI")) << c.additionalLogic;
    ASSERT_EQ(g.TriggerCounts().size(), 1u) << c.additionalLogic;
    UIModule::Instance().CloseWindow("PlantUI");
    Settle();
    const GuideRow* shown = g.CurrentGuide();
    EXPECT_EQ(BeginnerGuidance::GuideToString(shown), c.shown) << c.additionalLogic;
    engine::DestroyImmediate(&g.object());
  }
}

// The market's two jumps, with their targets set, here in the plant window: the slot jump waits
// for the stall view's refresh with its window open (a refresh while it is closed does nothing
// and keeps waiting), then skips to its target when the step's widget is missing, or puts the
// step's triggers on it, and leaves the listening to the step shown next; the advertise jump, a
// frame later, skips to its target while the market window is closed.
TEST_F(TutorialHooks, TheMarketJumpsGoToTheirTargets) {
  AppSettings::GameConfigTypeDefines::GetInstance().ReloadAllWithString(
      "TypeName\tValue\nstring\tstring\nwaitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10_Group\t4\n"
      "waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10_Step\t4\nifAdIsDownJumpTo11_9_Group\t4\n"
      "ifAdIsDownJumpTo11_9_Step\t5\n");
  std::function<void()> refreshed;
  TutorialScenes::Get().setStallRefreshListener = [&refreshed](std::function<void()> f) { refreshed = std::move(f); };
  // The stall view calls a copy: the listener unregisters itself while it runs.
  auto refresh = [&refreshed] {
    std::function<void()> f = refreshed;
    f();
  };
  engine::Object* ui = engine::Object::Create("UI Root");
  ui->SetTag("GuiRoot");
  ui->AddComponent<engine::ui::Root>();
  ui->AddComponent<engine::ui::Panel>();
  struct Case {
    const char* target;
    const char* shown;
    bool triggered;
  } cases[] = {{"PlantUI/Scissors/Nothing", "4/5", false}, {"PlantUI/Scissors/Scissor", "4/3", true}};
  for (const Case& c : cases) {
    Enter(Town(Crop(3, kDaisy, kT0 + 100), "", 1, 3));
    Settle();
    BeginnerGuidance& g = *BeginnerGuidance::Instance();
    GuideRow slot = Step(3, "OnClick");
    slot.endUIPanel = "PlantUI";
    slot.endTargetDisplay = c.target;
    // The step after the target waits for the stall view in its turn.
    GuideRow after = Step(5, "");
    after.guideType = 3;
    after.endUIPanel = "PlantUI";
    after.additionalLogic = "waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10";
    g.LoadSteps({Step(2, ""), slot, Step(4, ""), after, Step(6, "")});
    g.ShowGuide(g.FindStep(4, 3));
    g.waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10(g.FindStep(4, 3));
    ASSERT_TRUE(refreshed) << c.target;
    refresh();  // the window is not open: nothing yet
    EXPECT_FALSE(g.isSpecifiedGuideFinished(4, 3)) << c.target;
    ASSERT_TRUE(refreshed) << c.target;
    LandAt(Grid(2, 0))->OnClicked();
    Settle();
    ASSERT_TRUE(UIModule::Instance().IsOpen("PlantUI")) << c.target;
    refresh();
    EXPECT_EQ(g.isSpecifiedGuideFinished(4, 4), !c.triggered) << c.target;
    EXPECT_EQ(BeginnerGuidance::GuideToString(g.CurrentGuide()), c.shown) << c.target;
    EXPECT_EQ(g.TriggerCounts().size(), c.triggered ? 1u : 0u) << c.target;
    // Unregistered; after a jump the step shown next has registered its own.
    EXPECT_EQ(refreshed != nullptr, !c.triggered) << c.target;
    UIModule::Instance().CloseWindow("PlantUI");
    Settle();
    engine::DestroyImmediate(&g.object());
  }
  BeginnerGuidance& g = *BeginnerGuidance::Instance();
  g.LoadSteps({Step(3, ""), Step(4, ""), Step(5, ""), Step(6, "")});
  g.ShowGuide(g.FindStep(4, 3));
  g.ifAdIsDownJumpTo11_9(g.FindStep(4, 3));
  EXPECT_FALSE(g.isSpecifiedGuideFinished(4, 5));
  Settle();
  EXPECT_FALSE(g.IsAdBtnAvailable);
  EXPECT_TRUE(g.isSpecifiedGuideFinished(4, 5));
  EXPECT_FALSE(g.isSpecifiedGuideFinished(4, 3));
  EXPECT_EQ(BeginnerGuidance::GuideToString(g.CurrentGuide()), "4/6");
  TutorialScenes::Get().setStallRefreshListener = nullptr;
}

}  // namespace
}  // namespace farm_test
