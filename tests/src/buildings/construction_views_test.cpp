// The building controller's views, click areas and bubbles, on a small town of its own: a 3x2
// cottage whose chain counts down, an outdoor decoration and an indoor one.
#include <gtest/gtest.h>

#include "engine/core/notice.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/physics2d.h"
#include "engine/world/sprite_collection.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/buildings/decoration_ctrllers.h"
#include "src/buildings/speed_up_ui.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/core/game_mode.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/map/map_feedback.h"
#include "src/map/map_geometry.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_views_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

// Checks how a building's controller turns its state into a picture, a click area, a lock and a
// countdown bubble, using a small map built in memory. The fixture supplies config tables and a
// fixed server second; each fixture test enters a town, moves the clock, the camera or the
// player's level, then reads the controller's view, the bubble or the collider. The clock, user
// data, bubble pool, texts and hooks are process-wide, so tests that install a hook or text source
// put it back. The depth test at the end builds its objects by hand instead of entering a town.
constexpr int kSite = 22810001, kL1 = 22810002, kL2 = 22810003, kDecor = 22010001;

// Runs on the map fixture, so a test must call Enter before it looks anything up. The chain is
// kSite to kL1 to kL2, and the 1x1 kDecor is a chain of its own with no next step (-1).
class Views : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 19, 19}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(1, {1}, 1)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1)});
    b.Table(std::vector<Bm_buildingConfig>{Row(kSite, 3, 2), Row(kL1, 3, 2), Row(kL2, 3, 2), Row(kDecor, 1, 1)});
    // Only L2 needs level 2. That one field is what lets a test hold the chain at a lock and then
    // lift it by adding experience.
    Module_item_defConfig l2 = Res(kL2, "cottage_two");
    l2.unlockLv = 2;
    b.Table(std::vector<Module_item_defConfig>{Res(kSite, "cottage_site"), Res(kL1, "cottage_one"), l2,
                                               Res(kDecor, "bench"), data_test::Def(10000001, 1000)});
    // The construction into L1 is priced by L1's own row (cool-down 2), not the site's (1).
    b.Table(std::vector<Bm_building_upgradeConfig>{ChainStep(kSite, 1, 60, kL1, 1), ChainStep(kL1, 2, 100, kL2, 2),
                                                   ChainStep(kL2, 2, 0, -1, 2), ChainStep(kDecor, 1, 0, -1, 0)});
    // The keys of gemCosts are seconds left, the values the price from that many seconds upward.
    // With row two, 40 or 35 seconds left cost 7 and 29 seconds cost 4. Row one costs 1 at any
    // time, so a price taken from the wrong row shows up at once.
    Bm_game_speedupConfig one, two;
    one.coolDownId = 1;
    one.gemCosts = {{"0", 1}};
    two.coolDownId = 2;
    two.gemCosts = {{"0", 4}, {"30", 7}};
    b.Table(std::vector<Bm_game_speedupConfig>{one, two});
    b.Table(Unlocks());
  }
  void SetUp() override {
    MapTest::SetUp();
    // Set after the base set-up so that the tests start from a known second. The literal end times
    // further down, such as 1002 and 1000 + 45, count from this value.
    ServerTime::Instance().SetServerSecond(1000);
  }
  // Looks the cell up anew on every call and gives null when the thing there is not a building
  // controller. Tests assert on the result before use, and the visit test polls it while the town
  // is being rebuilt.
  ConstructionCtrller2* Cottage() { return dynamic_cast<ConstructionCtrller2*>(At(2, 2)); }
  // The camera over the cottage: its timer draws only while in view.
  void LookAtCottage() {
    map_->LookAt(Grid(2, 2));
    // The frame is needed: moving the camera alone does not yet show that the bubble has noticed
    // it is in view.
    world_.StepFrames(1);
  }
};

TEST_F(Views, EachStateShowsItsResourceScaledToTheFootprint) {
  // The town is entered with the site, yet the controller already stands in the Construct step
  // towards L1. That is why the lock, paint and finish rows below expect L1's picture,
  // cottage_one, and not cottage_site.
  Enter(TownText("[1]", {{2, 2, 11, kSite}}, 500, 20));
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->state, ConstructionState::Construct);
  struct Case {
    ConstructionState state;
    const char* resource;
    ConstructionStateResourceType type;
    float scale;  // 3x2 footprint on the entry's source size
  };
  using T = ConstructionStateResourceType;
  // The scale follows the tighter side of the 3x2 footprint. The 5x5 repair picture gives 3/5 and
  // 2/5, so 0.4 is used and the picture fits both ways. A building's own sprite is drawn at 1.
  const std::vector<Case> cases = {{ConstructionState::Lock, "cottage_one", T::SprkSprite, 1.0f},
                                   {ConstructionState::Construct, "build_1/build_1", T::SkeletonAnim, 0.5f},
                                   {ConstructionState::Upgrade, "build_1/build_1", T::SkeletonAnim, 0.5f},
                                   {ConstructionState::NeedPaint, "cottage_one", T::SprkSprite, 1.0f},
                                   {ConstructionState::NeedRepair, "build_0", T::SprkSprite, 0.4f},
                                   {ConstructionState::RibbonCutting, "build_2/build_2", T::SkeletonAnim, 0.4f},
                                   {ConstructionState::Finish, "cottage_one", T::SprkSprite, 1.0f}};
  for (const Case& k : cases) {
    const ConstructionStateResource* e = c->GetStateResourceData(static_cast<int>(k.state));
    ASSERT_NE(e, nullptr) << static_cast<int>(k.state);
    EXPECT_EQ(e->resource, k.resource) << static_cast<int>(k.state);
    EXPECT_EQ(e->resourceType, k.type) << static_cast<int>(k.state);
    EXPECT_FLOAT_EQ(c->GetStateResourceScale(e).x, k.scale) << static_cast<int>(k.state);
  }
  // A missing entry is a legal argument and gives the small fallback scale 0.1 instead of a crash.
  EXPECT_FLOAT_EQ(c->GetStateResourceScale(nullptr).x, 0.1f);
  // The running step plays "work" on the construction skeleton; `cell` shows it.
  EXPECT_EQ(c->view().animation, "work");
  EXPECT_TRUE(c->view().loop);
  EXPECT_NE(map_->CellLine(2, 2).find("view build_1/build_1 skeleton scale 0.5 anim work loop"), std::string::npos)
      << map_->CellLine(2, 2);
}

TEST_F(Views, ASpriteViewSetsRestScaleTimesEntryScaleEveryTime) {
  Enter(TownText("[1]", {{2, 2, 11, kSite}}));
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  // The rest scale is set to 2 before the first sprite view is shown, so the controller has to
  // take it from the transform and not assume 1.
  c->object().transform().SetLocalScale({2, 2, 1});
  // The repair picture (5x5) on the 3x2 cottage: 0.4 of the rest scale, however often shown.
  for (int i = 0; i < 3; ++i) {
    // Expected is 2 x 0.4 = 0.8 on each pass. If the entry's scale were multiplied into the
    // current scale, the passes would give 0.8, 0.32 and 0.128, and the Finish view below could
    // not return to 2.
    c->ChangeStateResource(static_cast<int>(ConstructionState::NeedRepair));
    EXPECT_FLOAT_EQ(c->object().transform().localScale().x, 0.8f) << i;
  }
  c->ChangeStateResource(static_cast<int>(ConstructionState::Finish));
  EXPECT_FLOAT_EQ(c->object().transform().localScale().x, 2.0f);
  EXPECT_EQ(c->view().resource, "cottage_one");
}

TEST_F(Views, ResourceEntriesKeepASubclassEntryAndRewriteLockAndFinish) {
  Enter(TownText("[1]", {{2, 2, 11, kSite}}));
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  // Two entries are planted before the refresh to show the two rules side by side. The Construct
  // entry is one a subclass might supply and must survive, while the Finish entry is out of date
  // and must be replaced from the current definition.
  ConstructionStateResource own;
  own.state = static_cast<int>(ConstructionState::Construct);
  own.resource = "own_site";
  own.resourceType = ConstructionStateResourceType::SprkSprite;
  c->AddStateResourceData(own);
  c->AddStateResourceData(static_cast<int>(ConstructionState::Finish), "stale", {1, 1});
  c->RefreshState();
  EXPECT_EQ(c->GetStateResourceData(static_cast<int>(ConstructionState::Construct))->resource, "own_site");
  EXPECT_EQ(c->GetStateResourceData(static_cast<int>(ConstructionState::Finish))->resource, "cottage_one");
  // Lock, the own construction entry, upgrade, paint, repair, ribbon and finish: one each.
  EXPECT_EQ(c->stateResources().size(), 7u);
  EXPECT_EQ(c->GetStateResourceData(static_cast<int>(ConstructionState::Upgrade))->resource, "build_1/build_1");
  // A state without an entry leaves the view as it is and says so in the developer log.
  c->RemoveStateResourceData(static_cast<int>(ConstructionState::NeedRepair));
  // A copy, not a reference, so the comparison below is against the view as it was before the
  // failed change.
  const ConstructionView before = c->view();
  c->ChangeStateResource(static_cast<int>(ConstructionState::NeedRepair));
  EXPECT_EQ(c->view().resource, before.resource);
  EXPECT_EQ(c->stateResources().size(), 6u);
  // The logged id is L1's although the town was entered with the site, because the definition
  // moves on to the step's target when the step starts.
  EXPECT_NE(c->lastDiagnostic().find("Can't find state(6) resource data. Construction info is : ConstructionCtrller2 defId is "
                                     "22810002, grid is 2x2, layer is 3"),
            std::string::npos)
      << c->lastDiagnostic();
}

TEST_F(Views, TheSpeedUpIsPricedByTheCurrentRowAndThePaidBubbleIsDestroyed) {
  Enter(TownText("[1]", {{2, 2, 11, kSite}}, 500, 20));
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  LookAtCottage();
  // Taken from the building record, so the clock positions below are exact distances from the end
  // whatever second the step began at.
  const std::int64_t end = c->Item.buidlingInfo->building->effectiveTime;
  Clock(end - 40);
  EXPECT_EQ(c->SpeedUpCost(), 7);
  Clock(end - 29);
  EXPECT_EQ(c->SpeedUpCost(), 4);
  ConstructionSpeedUpUI* bubble = c->speedUpUI();
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->StateText(), "timer 29s");
  // A tap opens the full bubble; its button pays the price it shows.
  c->OnClicked();
  world_.StepFrames(1);
  EXPECT_TRUE(bubble->bSelected);
  EXPECT_EQ(bubble->speedUpCost(), 4);
  EXPECT_TRUE(bubble->speedUpButtonShown());
  bubble->TapSpeedUp();
  // The town starts with 20 and the bubble showed 4, so 16 remain. The price is charged once, and
  // it is the one displayed at 29 seconds, not the 7 of the earlier tier.
  EXPECT_EQ(UserDataManager::Instance().userPayment->money, 16);
  EXPECT_EQ(c->Item.itemDefId, kL2);  // the next step started at once (no ribbon)
  world_.StepFrames(1);
  // After the extra frame the old pointer is used only for its address. Code that pays through a
  // bubble must fetch speedUpUI() again before touching it.
  EXPECT_NE(c->speedUpUI(), bubble);  // a new bubble for the new countdown; the paid one is gone
}

// The counterpart of the paid case: when a step simply runs out, the controller keeps its bubble
// and gives it the next end time. A bubble that remembered the old end would show zero here
// instead of 100 seconds, 1m 40s.
TEST_F(Views, ABubbleKeptFromAnEndedStepCountsDownTheNextOne) {
  Enter(TownText("[1]", {{2, 2, 11, kSite}}));
  // Added before the clock reaches the end, because L2's level is checked when L1 tries to step
  // on.
  UserDataManager::Instance().AddUserExp(10, false, false, false);  // level 2 opens L2
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  LookAtCottage();
  ConstructionSpeedUpUI* b = c->speedUpUI();
  ASSERT_NE(b, nullptr);
  // The clock is put exactly on the end second, not past it, so a step counts as finished when no
  // time is left.
  Clock(c->Item.buidlingInfo->building->effectiveTime);
  // The construction ended: L1 starts its upgrade to L2 at once, 100 s, on the same bubble.
  EXPECT_EQ(c->Item.itemDefId, kL2);
  EXPECT_EQ(c->state, ConstructionState::Upgrade);
  EXPECT_EQ(c->speedUpUI(), b);
  world_.StepFrames(1);
  EXPECT_EQ(b->StateText(), "timer 1m 40s");
}

TEST_F(Views, TheBuildingBubbleFollowsTheSettingTheTownAndItsMask) {
  bool timersOn = true;
  // The hook reads the local by reference, so each later change of timersOn is what the bubble
  // sees the next time it asks.
  ConstructionSpeedUpUI::BuildTimesSetting() = [&timersOn] { return timersOn; };
  Enter(TownText("[1]", {{2, 2, 11, kSite}}));
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  ConstructionSpeedUpUI* b = c->speedUpUI();
  ASSERT_NE(b, nullptr);
  // Out of view the timer waits inactive; the camera brings it back.
  map_->LookAt(Grid(18, 18));
  world_.StepFrames(1);
  EXPECT_FALSE(b->isValid());
  LookAtCottage();
  EXPECT_TRUE(b->isValid());
  timersOn = false;
  // No frame is stepped between the broadcast and the check, so the listener must update the
  // bubble within the broadcast itself.
  Messenger::Broadcast(SpeedUpUIHelper::kChangeBuildTimes);
  EXPECT_FALSE(b->isValid());
  timersOn = true;
  Messenger::Broadcast(SpeedUpUIHelper::kChangeBuildTimes);
  EXPECT_TRUE(b->isValid());
  EXPECT_FALSE(b->maskEnabled());

  // The mask collapses the full bubble; a drag on it also moves the map.
  c->OnClicked();
  ASSERT_TRUE(b->bSelected);
  // Earlier notices are dropped so that the counts below belong to the mask. The drag tap raises
  // the count to 1, and the plain tap later must leave it at 1 while still collapsing the bubble.
  engine::Notices::Clear();
  b->TapMask(true);
  EXPECT_FALSE(b->bSelected);
  EXPECT_EQ(engine::Notices::Count("MapEvent::DragMapErea"), 1);
  c->OnClicked();
  b->TapMask(false);
  EXPECT_FALSE(b->bSelected);
  EXPECT_EQ(engine::Notices::Count("MapEvent::DragMapErea"), 1);

  // Clearing the town recycles every bubble handed out.
  SpeedUpUIHelper::Instance().RecycleAllSpeedUpUI();
  EXPECT_FALSE(b->isValid());
  EXPECT_EQ(SpeedUpUIHelper::Instance().busy(SpeedUpUIType::Construction), 0u);
  // The hook is shared and refers to a local of this test, so it is cleared before that local goes
  // out of scope.
  ConstructionSpeedUpUI::BuildTimesSetting() = nullptr;
}

TEST_F(Views, ACommonBubbleHidesAtTheEndAndCallsItsOwnerOnce) {
  Enter(TownText("[1]", {}));
  SpeedUpUI* b = SpeedUpUIHelper::Instance().GetValidSpeedUpUI(SpeedUpUIType::Common);
  ASSERT_NE(b, nullptr);
  int ended = 0;
  b->endTimeCallback = [&ended] { ++ended; };
  // Ends at 1002, two seconds after the fixture's clock. At 1001 one second is left; at 1010 the
  // plain difference would be -8, which the label must show as 0s.
  b->Show(1002, 2, -1, false, "stand", nullptr);
  Clock(1001);
  EXPECT_TRUE(b->isValid());
  EXPECT_EQ(b->leftTime(), 1);
  EXPECT_EQ(b->countdownText(), "1s");
  // A clock that jumps past the end: hidden in that frame, the label never negative.
  Clock(1010);
  EXPECT_FALSE(b->isValid());
  EXPECT_EQ(b->countdownText(), "0s");
  // One more tick after the end proves that the callback does not fire again: the count stays at 1
  // although the clock keeps moving.
  Clock(1011);
  EXPECT_EQ(ended, 1);
}

TEST_F(Views, TheSpeedUpWindowKeepsItsBubbleAndReportsTheLastPriceWhenClosed) {
  Enter(TownText("[1]", {}));
  SpeedUpWindowUI::OpenParam p;
  p.endTime = 1000 + 45;
  p.speedUpId = 2;
  p.speedUpName = "stand";
  p.isShowSpeedBtn = false;
  int reportedLeft = -1, reportedCost = -1, paid = 0;
  // The window reports through this callback when it closes, and the values are kept in locals
  // because the bubble is hidden by then. The -1 starting values tell "not called" from a real
  // zero.
  p.maskClickCallback = [&](engine::Object*, int left, int, int cost) {
    reportedLeft = left;
    reportedCost = cost;
  };
  p.speedUpClickCallback = [&paid](int, int, int) { ++paid; };
  UIModule::Instance().OpenWindow("SpeedUpWindowUI", {p});
  SpeedUpWindowUI* w = nullptr;
  // The window opens over several frames, so the loop waits until its state is opening and its
  // object exists. It gives up after 200, and the assertion then reports the null window.
  world_.StepUntil([&w] {
    UIStatePtr st = UIModule::Instance().GetLoadState("SpeedUpWindowUI");
    if (st && st->UIWindow.get() && st->isOpening()) w = st->UIWindow->object().GetComponent<SpeedUpWindowUI>();
    return w != nullptr;
  }, 200);
  ASSERT_NE(w, nullptr);
  SpeedUpUI* b = w->bubble();
  ASSERT_NE(b, nullptr);
  Clock(1010);
  EXPECT_TRUE(b->isValid());
  // At second 1010 an end of 1045 leaves 35 seconds, which falls in the tier from 30 upward and
  // costs 7. The same pair, 35 and 7, must come back when the window closes.
  EXPECT_EQ(b->speedUpCost(), 7);
  EXPECT_FALSE(b->speedUpButtonShown());
  EXPECT_EQ(b->captionText(), "stand");
  b->TapSpeedUp();
  EXPECT_EQ(paid, 1);  // the owner pays, not the bubble
  UIModule::Instance().CloseWindow("SpeedUpWindowUI");
  EXPECT_EQ(reportedLeft, 35);
  EXPECT_EQ(reportedCost, 7);
  EXPECT_FALSE(b->isValid());
  // Opened again, it re-targets the same bubble.
  p.endTime = 1000 + 20;
  // The second opening must reuse both the window and its bubble, so w and b stay valid and only
  // the end time changes, to 1020.
  UIModule::Instance().OpenWindow("SpeedUpWindowUI", {p});
  world_.StepFrames(2);
  EXPECT_EQ(w->bubble(), b);
  EXPECT_EQ(b->endTime(), 1020);
}

TEST_F(Views, ALevelUpLiftsTheChainLockAndTheCountdownRuns) {
  std::string text = TownText("[1]", {{2, 2, 11, kL2}});
  Enter(text);
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->state, ConstructionState::Lock);
  EXPECT_EQ(c->OnClicked(), "level lock 2");
  // A template with the special lock shows its own lock picture and names the level.
  UIText::SetSource([](const std::string& id) { return id == "levelup_explain" ? std::string("Level {0} brings:") : id; });
  // This flag switches the lock view from the ordinary picture to the resource name with _lock
  // added, here cottage_two_lock, and fills {0} in the text with the required level 2.
  c->m_UseSpeicailLock = true;
  c->RefreshState();
  // Removed before the label is read: the text must already have been resolved during RefreshState
  // and stored in the view.
  UIText::SetSource(nullptr);
  EXPECT_EQ(c->view().resource, "cottage_two_lock");
  EXPECT_EQ(c->view().lockLabel, "Level 2 brings:");
  // Neither RefreshState nor a frame follows, so the controller must react to the level change by
  // itself. L2 has no next step and goes straight from Lock to Finish.
  UserDataManager::Instance().AddUserExp(10, false, false, false);
  EXPECT_EQ(c->lockInfo().lockType, ConstructionLockType::Unlock);
  EXPECT_EQ(c->state, ConstructionState::Finish);
}

TEST_F(Views, ABuildingMovesDuringItsStepButTurnsAndGoesToStockOnlyWhenReady) {
  Enter(TownText("[1]", {{2, 2, 11, kSite}, {6, 6, 12, kDecor}}));
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->state, ConstructionState::Construct);
  EXPECT_TRUE(c->CanMove());
  EXPECT_FALSE(c->CanRotate());
  EXPECT_FALSE(c->CanRecycle());
  // The base answer is still yes, which shows that the refusal above comes from the running step
  // and not from the building's config row.
  EXPECT_TRUE(c->BaseCanRotate());
  // The decoration at its chain's end is ready: every answer is the row's.
  auto* d = dynamic_cast<ConstructionCtrller2*>(At(6, 6));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->IsCanGoGoGo());
  EXPECT_TRUE(d->CanMove());
  EXPECT_TRUE(d->CanRotate());
  EXPECT_TRUE(d->CanRecycle());
}

TEST_F(Views, ASpecialIndoorDecorationWaitsForTheFlowerSellingSteps) {
  Enter(TownText("[1]", {{6, 6, 12, kDecor}}));
  ConstructionCtrller2* plain = dynamic_cast<ConstructionCtrller2*>(At(6, 6));
  ASSERT_NE(plain, nullptr);
  // The same decoration with the special controller on an object of its own.
  engine::Object* o = engine::Object::Create("special");
  auto* s = o->AddComponent<SpecialIndoorDecrorationCtrller>();
  // Sharing the plain decoration's item gives the new controller a ready building. The assertion
  // on readiness below matters, since otherwise the refusals could come from the state instead of
  // the tutorial.
  s->Item = plain->Item;
  s->RefreshState();
  ASSERT_TRUE(s->IsCanGoGoGo());
  bool enabled = true, finished = false;
  // The first function tells whether the tutorial is enabled, the second whether its steps are
  // finished. Only enabled and unfinished blocks the decoration; either finishing or disabling
  // frees it. Both lambdas refer to locals, so the pair is emptied at the end of the test.
  SpecialIndoorDecrorationCtrller::tutorial() = {[&enabled] { return enabled; }, [&finished] { return finished; }};
  EXPECT_FALSE(s->CanMove());
  EXPECT_FALSE(s->CanRotate());
  EXPECT_FALSE(s->CanRecycle());
  finished = true;
  EXPECT_TRUE(s->CanMove());
  EXPECT_TRUE(s->CanRecycle());
  finished = false;
  enabled = false;
  EXPECT_TRUE(s->CanRotate());
  SpecialIndoorDecrorationCtrller::tutorial() = {};
}

TEST_F(Views, AVisitedTownsStepChangesOnlyItsMirror) {
  Enter(TownText("[1]", {}));
  const int exp = UserDataManager::Instance().UserExp();
  // The other town: a site whose step needs no player action starts it on entry.
  std::string other = TownText("[1]", {{2, 2, 11, kSite}});
  // Turns the own town's text into another player's. The length 10 covers the whole of "userId":7
  // with its quotes, so it must change if the searched text does.
  other.replace(other.find("\"userId\":7"), 10, "\"userId\":8");
  auto& hooks = DataManager::hooks();
  auto before = hooks.sendVisitInit;
  std::function<void(std::optional<GameInitAck>)> answer;
  // Keeps the success callback instead of answering, so the test decides when the answer arrives.
  // Answering inside the call would skip the stretch in which the own town is already cleared and
  // the other one is not there yet.
  hooks.sendVisitInit = [&answer](int, int, std::function<void(std::optional<GameInitAck>)> ok, std::function<void(int)>) {
    answer = std::move(ok);
  };
  DataManager::Instance()->EnterVisit(8, 0);
  world_.StepFrames(1);
  ASSERT_TRUE(answer);
  answer(Payload(other));  // the answer arrives after the own town was cleared
  // Both conditions are needed, as the map's data and the building appear in the course of later
  // frames. The limit of 400 keeps a failed load from hanging the test.
  for (int i = 0; i < 400 && !(map_->bInitedData && Cottage()); ++i) world_.StepFrames(1);
  hooks.sendVisitInit = before;
  ASSERT_EQ(DataManager::Mode(), GameMode::Other);
  ConstructionCtrller2* c = Cottage();
  ASSERT_NE(c, nullptr) << map_->All().size() << " things, inited " << map_->bInitedData << " "
                        << BuildingProxy::Same(GameMode::Other).buildingList.size();
  EXPECT_EQ(c->Item.itemDefId, kL1);
  EXPECT_EQ(c->state, ConstructionState::Construct);
  EXPECT_EQ(BuildingProxy::Same(GameMode::Other).GetBuidlingByGrid(Grid(2, 2), 3)->defId(), kL1);
  // rfind with position 0 is a prefix test, so this fails on any building request. The step
  // towards L1 was applied to the visited town's copy without telling the server or granting
  // experience.
  for (const std::string& sent : Sent()) EXPECT_EQ(sent.rfind("building.", 0), std::string::npos) << sent;
  EXPECT_EQ(UserDataManager::Instance().UserExp(), exp);
  // A visitor sees no timers and cannot pay.
  LookAtCottage();
  ASSERT_NE(c->speedUpUI(), nullptr);
  EXPECT_FALSE(c->speedUpUI()->isValid());
  EXPECT_EQ(c->PaySpeedUp(), "not in a visited town");
  DataManager::Instance()->ExitVisit();
}

TEST_F(Views, LockExplanationsByType) {
  engine::testing::World w;
  struct Case {
    ConstructionLockType type;
    const char* what;
  };
  const std::vector<Case> cases = {{ConstructionLockType::Level, "level lock 3"},
                                   {ConstructionLockType::Block, "land lock"},
                                   {ConstructionLockType::Construction, ""},
                                   {ConstructionLockType::Unlock, ""},
                                   {ConstructionLockType::None, ""}};
  for (const Case& k : cases) {
    // The level is filled in for every type, so the empty answers show that it is used for the
    // Level lock only.
    ConstructionLockInfo info;
    info.lockType = k.type;
    info.requireLevel = 3;
    EXPECT_EQ(ConstructionCtrller2::ShowLockInfo(info), k.what) << static_cast<int>(k.type);
  }
  EXPECT_EQ(ConstructionCanntDragCode::TextId(1), "Construction_Drag_LevelLock");
  EXPECT_EQ(ConstructionCanntDragCode::TextId(4), "party_itemTips");
  EXPECT_EQ(ConstructionCanntDragCode::TextId(0), "");
  EXPECT_EQ(ConstructionCanntDragCode::TextId(5), "");
}

TEST_F(Views, DecorationsFinishQuietlyAndShapeTheirClickArea) {
  Enter(TownText("[1]", {{6, 6, 12, kDecor}}));
  auto* d = dynamic_cast<OutdoorDecrorationCtrller*>(At(6, 6));
  ASSERT_NE(d, nullptr) << "the outdoor decoration template carries its controller";
  EXPECT_EQ(d->state, ConstructionState::Finish);
  EXPECT_EQ(d->view().collider, "footprint 1x1");
  // The template sets the collider paths up: the shared defaults for the timed, repair and
  // ribbon states.
  int defaults = 0;
  // Each comparison adds 0 or 1. The range 2 to 7 holds six state numbers but five entries, so not
  // every state in it has a default path.
  for (const auto& p : d->colliderPaths()) defaults += p.state >= 2 && p.state <= 7;
  EXPECT_EQ(defaults, 5);
  // They are read from the shared list, not copied into each decoration.
  EXPECT_TRUE(d->m_ListColliderPath.empty());
  // Compares addresses, not contents: the result must point into the shared list itself, so
  // changing that list changes every decoration without a path of its own.
  EXPECT_EQ(d->ColliderPathOf(static_cast<int>(ConstructionState::Construct)), &ConstructionCtrller2::ConstNormalColliderPath()[0]);
  // A polygon collider takes the state's path, scaled with the skeleton it sits beside.
  auto* poly = d->object().AddComponent<engine::world::PolygonCollider2D>();
  d->ChangeStateResource(static_cast<int>(ConstructionState::Construct));
  EXPECT_FLOAT_EQ(poly->offset.y, 0.85f);
  ASSERT_EQ(poly->points().size(), 6u);
  // The skeleton's scale on a 1x1 footprint is 0.25, and the path's points shrink with it:
  // 6.303471 becomes about 1.576. Unscaled points would leave a click area four times too tall.
  EXPECT_FLOAT_EQ(poly->points()[0].y, 6.303471f * 0.25f);
  EXPECT_EQ(d->view().collider, "path 2 offset 0,0.85 points 6 x0.25");
  engine::Notices::Clear();
  // ChangeStateResource changed only the view, so the state is still Finish. Refreshing a
  // decoration that is already finished must not post the finish notice.
  d->RefreshState();
  EXPECT_EQ(engine::Notices::Count("Thing.Finish"), 0);
}

// An outdoor decoration's click area is its sprite's drawn rectangle when the map sets the thing
// up; without a sprite the template's area stays.
TEST_F(Views, AnOutdoorDecorationsClickAreaFollowsItsSprite) {
  Enter(TownText("[1]", {{6, 6, 12, kDecor}}));
  auto* d = dynamic_cast<OutdoorDecrorationCtrller*>(At(6, 6));
  ASSERT_NE(d, nullptr);
  auto* poly = d->object().GetComponent<engine::world::PolygonCollider2D>();
  if (!poly) poly = d->object().AddComponent<engine::world::PolygonCollider2D>();
  auto* r = d->object().GetComponent<engine::world::SpriteRenderer>();
  ASSERT_NE(r, nullptr);
  // A triangle is used because the sprite's area has four points, so the two can't be mistaken for
  // each other.
  const std::vector<engine::Vec2> made = {{0, 0}, {1, 0}, {0, 1}};
  poly->SetPath(0, made);
  r->SetSprite({});
  d->RefreshState();
  EXPECT_EQ(poly->points(), made) << "no sprite: the template's area stays";

  engine::world::SpriteCollections::Add(engine::world::ParseSpriteCollection(
      R"({"name": "deco", "material": "deco_mat", "sprites": [{"name": "bench_deco", "width": 40, "height": 20}]})", "deco"));
  auto shape = [&](bool flip) {
    r->SetSprite(engine::world::SpriteCollections::FindPacked("bench_deco"));
    r->SetFlipX(flip);
    d->RefreshState();
    return poly->points();
  };
  const std::vector<engine::Vec2> plain = shape(false);
  ASSERT_EQ(plain.size(), 4u);
  EXPECT_GT(plain[1].x - plain[0].x, 0);
  // Only the ratio 40 / 20 = 2 is checked, which holds at any world scale. Points 0 to 2 run from
  // left to right along one edge and then up.
  EXPECT_FLOAT_EQ((plain[1].x - plain[0].x) / (plain[2].y - plain[1].y), 2.0f) << "the sprite's 40 x 20 rectangle";
  EXPECT_EQ(plain[0].y, plain[1].y);
  EXPECT_EQ(plain[2].x, plain[1].x);
  const std::vector<engine::Vec2> flipped = shape(true);
  ASSERT_EQ(flipped.size(), 4u);
  // Flipping mirrors the rectangle about the object's origin and keeps the point order. An area
  // from -1 to 3 would become -3 to 1, so the new left edge is the old right edge negated.
  EXPECT_FLOAT_EQ(flipped[0].x, -plain[1].x);
  EXPECT_FLOAT_EQ(flipped[1].x, -plain[0].x);
  r->SetFlipX(false);
}

TEST(ConstructionDepth, TheFrontCentreCellDecidesAndIndoorDecorationsTakeTheirCell) {
  engine::testing::World world;
  struct Case {
    Grid start, end;
    int defId;
    bool indoor;
    Grid want;
  };
  // The first footprint is 3 by 4 cells, and its expected cell matches 10 + 3/2 = 11 and 10 + 4/2
  // = 12 in whole numbers. The two indoor rows share one footprint and differ only in definition
  // id, which decides between the start cell and the cell at the far y.
  const std::vector<Case> cases = {{{10, 10}, {12, 13}, 28010002, false, {11, 12}},
                                   {{10, 10}, {10, 10}, 28010002, false, {10, 10}},
                                   {{4, 4}, {5, 6}, 23030001, true, {4, 4}},
                                   {{4, 4}, {5, 6}, 23030003, true, {4, 6}}};
  for (const Case& k : cases) {
    BuildingInfo info(nullptr, nullptr, nullptr, nullptr);
    info.startGrid = k.start;
    info.endGrid = k.end;
    engine::Object* o = engine::Object::Create("thing");
    ConstructionCtrller2* c = k.indoor ? o->AddComponent<IndoorDecrorationCtrller>() : o->AddComponent<ConstructionCtrller2>();
    c->Item.itemDefId = k.defId;
    c->Item.buidlingInfo = &info;
    c->ReDepth(k.start);
    EXPECT_EQ(c->lastDepthCell(), k.want) << k.defId << " " << GridText(k.start);
    // The depth the map draws the thing at is that cell's.
    const auto layer = static_cast<PutItemLayer>(c->Item.layer());
    EXPECT_FLOAT_EQ(o->transform().localPosition().z, MapMath::GridDepth(k.want, layer, 0))
        << k.defId << " " << GridText(k.start);
    // Where the wanted cell is the start cell both depths are equal, so the inequality is checked
    // only for the rows that move away from it.
    if (!(k.want == k.start)) {
      EXPECT_NE(o->transform().localPosition().z, MapMath::GridDepth(k.start, layer, 0)) << k.defId;
    }
    // info lives on this pass's stack while the object stays in the world, so the pointer is
    // cleared before info is destroyed.
    c->Item.buidlingInfo = nullptr;
  }
}

}  // namespace
}  // namespace buildings_views_test
