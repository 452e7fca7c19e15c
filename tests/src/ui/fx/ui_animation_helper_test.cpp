/*
 * Follows the icons that the animation helper spawns for items, currency, spending, debris and
 * harvests, from request to callback. A request spawns an icon from a template and the helper
 * tracks it until its animation is over; then the callback runs and the icon leaves the list.
 * Requests made inside a burst are held back until the burst closes and then play one after
 * another. The tests read the tracked icons and the noted arrival times while they advance the
 * world, so their numbers depend on the helper's speeds and delays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/world/map_camera.h"
#include "engine/world/touch_camera.h"
#include "fx_fixture.h"
#include "src/data/data_hooks.h"
#include "src/data/user_data_manager.h"
#include "src/ui/fx/ui_animation_helper.h"
#include "src/ui/widgets/object_search.h"

namespace {

using engine::Object;
using engine::Vec2;

class HelperTest : public fxtest::FxWorld {
 public:
  // The base class is built first, so its set-up is complete when the helper is asked for.
  HelperTest() { helper = UIAnimationHelper::Instance(); }
  // An arrival callback that notes "<name>@<seconds since start, two decimals>".
  UIAnimationHelper::ArrivalCallback Note(const std::string& name) {
    return [this, name](int, int) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "@%.2f", engine::Time::time() - start);
      arrived.push_back(name + buf);
    };
  }
  // Null unless exactly one icon is tracked, so a check for non-null also checks the count.
  Object* OnlyIcon() const {
    return helper->trackedIcons().size() == 1 ? helper->trackedIcons()[0].get() : nullptr;
  }
  UIAnimationHelper* helper = nullptr;
  std::vector<std::string> arrived;
  // Game time when the fixture was built. Tests that let time pass first set it again, and the
  // noted times are relative to it.
  float start = engine::Time::time();
};

TEST_F(HelperTest, FourHundredPixelsFlyInOneSecond) {
  // Start and end are level, so the path is a straight 400 pixels and takes one second at 400
  // pixels per second. The checks at 0.95 s and 1.05 s close in on that.
  helper->MoveItem(10001, 3, {0, 0}, {400, 0}, Note("item"));
  engine::Ref<Object> icon = OnlyIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->transform().localPosition().x, 0);
  world.Advance(0.95);
  EXPECT_TRUE(arrived.empty());
  world.Advance(0.1);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_TRUE(helper->trackedIcons().empty());
  // The icon leaves the list on arrival, but the object itself may last until the next frame. The
  // Ref turns null once it is destroyed.
  world.StepFrames(1);
  EXPECT_EQ(icon, nullptr) << "destroyed with autoDelete";
}

TEST_F(HelperTest, ItemFlightShowsItsCountOnlyForNonZeroAmountsAndCanLeaveItsIcon) {
  helper->MoveItem(10001, 0, {0, 0}, {40, 30}, {}, /*autoDelete=*/false);
  Object* zero = OnlyIcon();
  ASSERT_NE(zero, nullptr);
  EXPECT_FALSE(Utility::FindGameObject(zero, "item_count")->IsActiveSelf());
  // The path from (0, 0) to (40, 30) is at most 70 long, the sum of both sides, so at 400 pixels
  // per second it is over within 0.18 s.
  world.Advance(0.3);
  EXPECT_FLOAT_EQ(zero->transform().localPosition().x, 40) << "kept at the end point";
  EXPECT_FLOAT_EQ(zero->transform().localPosition().y, 30);

  // The first icon still exists but is no longer tracked, so OnlyIcon() finds the new one.
  helper->MoveItem(10001, 7, {0, 0}, {40, 30});
  auto* count = Utility::FindComponent<engine::ui::Label>(OnlyIcon(), "item_count");
  ASSERT_NE(count, nullptr);
  EXPECT_TRUE(count->object().IsActiveSelf());
  EXPECT_EQ(count->text(), "+7");
}

TEST_F(HelperTest, CurrencyFlightsOfAGroupStartFromTheFirstOneWithinItsWindow) {
  struct Step {
    double after;          // seconds after the previous request
    UIAnimationGroup group;
    float x;               // own start x
    float expectedStartX;  // where its icon starts
  };
  // The token requests come 0, 0.2, 0.45 and 0.95 s after the first. The first three start at its
  // x of 10; the last is too late and starts at its own 40, opening a new window. A request
  // without a group keeps its own start, and so does one for another group.
  const std::vector<Step> steps{{0, UIAnimationGroup::Token, 10, 10},    {0.2, UIAnimationGroup::Token, 20, 10},
                                {0.25, UIAnimationGroup::Token, 30, 10}, {0.5, UIAnimationGroup::Token, 40, 40},
                                {0, UIAnimationGroup::None, 50, 50},     {0.1, UIAnimationGroup::Gem, 60, 60}};
  for (const Step& s : steps) {
    world.Advance(s.after);
    Object* icon = nullptr;
    // The icon comes from the spawn callback, because several flights overlap and OnlyIcon() would
    // give null.
    helper->MoveCurrency(1, 5, {s.x, 0}, {500, 300}, {}, false, [&](Object* o) { icon = o; }, s.group);
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->transform().localPosition().x, s.expectedStartX) << "request from " << s.x;
  }
  world.Advance(3);
  EXPECT_TRUE(helper->trackedIcons().empty()) << "currency icons are destroyed even without autoDelete";
}

TEST_F(HelperTest, BurstsPlayStrictlyInSequenceAndAFailingIconDoesNotStallThem) {
  // Makes this template fail to load, so the currency flight in the burst never gets an icon.
  Fail("Thing/CurrencyItem.prefab");
  engine::LogCapture log;
  // One EndAnimationQueue() closes both calls, as the second Begin finds a burst already open.
  helper->BeginAnimationQueue();
  helper->BeginAnimationQueue();  // not nested
  helper->MoveItem(1, 1, {0, 0}, {400, 0}, Note("first"));
  helper->MoveCurrency(2, 1, {0, 0}, {400, 0}, Note("broken"));
  helper->Consume(3, 2, {0, 0, 0}, Note("spent"));
  helper->MoveDebris(4, 1, {0, 0}, {200, 0}, Note("debris"));
  world.Advance(2);
  EXPECT_TRUE(arrived.empty()) << "nothing starts before the burst closes";
  EXPECT_TRUE(helper->trackedIcons().empty());

  // Times count from the close of the burst, not from the requests made 2 s earlier.
  start = engine::Time::time();
  helper->EndAnimationQueue();
  EXPECT_EQ(helper->trackedIcons().size(), 1u) << "one icon at a time";
  world.Advance(4);
  // 1 s of flight, the failed currency at once, 0.5 s of fading, 0.7 s of scaling + 0.5 s flight.
  ASSERT_EQ(arrived.size(), 4u);
  EXPECT_EQ(arrived[0].substr(0, 5), "first");
  EXPECT_EQ(arrived[1].substr(0, 6), "broken");
  EXPECT_EQ(arrived[2].substr(0, 5), "spent");
  EXPECT_EQ(arrived[3].substr(0, 6), "debris");
  // Reads the seconds behind the '@' that Note() wrote.
  auto at = [](const std::string& s) { return std::stod(s.substr(s.find('@') + 1)); };
  // The expected times add up step by step: 1.0, 1.0 again for the failed icon, 1.5 and 2.7, all
  // within the 4 s advanced above. The failed one still has its callback run, which lets the queue
  // move on.
  EXPECT_NEAR(at(arrived[0]), 1.0, 0.07);
  EXPECT_NEAR(at(arrived[1]), at(arrived[0]), 0.07);
  EXPECT_NEAR(at(arrived[2]), at(arrived[1]) + 0.5, 0.07);
  EXPECT_NEAR(at(arrived[3]), at(arrived[2]) + 1.2, 0.1);
  EXPECT_TRUE(log.Contains("CurrencyItem", engine::LogLevel::Warning));
}

TEST_F(HelperTest, BurstNumbersAndEmptyBursts) {
  // The successor would be 2147483647, the largest int; the count goes back to 0 before reaching
  // it.
  EXPECT_EQ(UIAnimationHelper::NextQueueIndex(2147483646), 0);
  EXPECT_EQ(UIAnimationHelper::NextQueueIndex(5), 6);
  helper->EndAnimationQueue();
  EXPECT_EQ(helper->currentQueueIndex(), 0) << "closing without an open burst does nothing";
  helper->BeginAnimationQueue();
  helper->EndAnimationQueue();
  // A burst without requests still uses up a number, and it ends at once.
  EXPECT_EQ(helper->currentQueueIndex(), 1);
  EXPECT_FALSE(helper->isDuringAnimQueue());
}

TEST_F(HelperTest, TemplatesLoadOnceForFlightsWaitingTogether) {
  // Loads now answer some frames later, so both requests go out before either has a template.
  deferFrames = 3;
  helper->MoveItem(1, 1, {0, 0}, {40, 0}, Note("a"));
  helper->MoveItem(2, 1, {0, 0}, {40, 0}, Note("b"));
  EXPECT_TRUE(helper->trackedIcons().empty());
  world.Advance(1);
  EXPECT_EQ(arrived.size(), 2u);
  EXPECT_EQ(loads[Path("Views/Item.prefab")], 2) << "both asked; each kept the first answer";
  // The delay is still set, so an icon in the same frame means that no new load was waited for.
  helper->MoveItem(3, 1, {0, 0}, {40, 0}, Note("c"));
  EXPECT_EQ(helper->trackedIcons().size(), 1u) << "a loaded template spawns at once";
}

TEST_F(HelperTest, ClearAllWithStopEndsFlightsSilentlyWithoutStopTheyStillCallBack) {
  helper->MoveItem(1, 1, {0, 0}, {400, 0}, Note("stopped"));
  world.Advance(0.3);
  helper->ClearAll(true);
  EXPECT_TRUE(helper->trackedIcons().empty());
  world.Advance(1.5);
  // The flight would have arrived at 1 s and 1.8 s have passed, so the callback was dropped and
  // not merely delayed.
  EXPECT_TRUE(arrived.empty());

  helper->MoveItem(1, 1, {0, 0}, {400, 0}, Note("cleared"));
  engine::Ref<Object> icon = OnlyIcon();
  world.Advance(0.3);
  helper->ClearAll(false);
  EXPECT_EQ(icon, nullptr);
  // Two frames after the clearing the callback has run, long before the 1 s flight would have
  // ended. Callers must expect it although the icon is gone.
  world.StepFrames(2);
  ASSERT_EQ(arrived.size(), 1u) << "the counter update still runs";
  EXPECT_EQ(arrived[0].substr(0, 7), "cleared");
}

TEST_F(HelperTest, ConsumeEffectsStartTwoTenthsApartAndShowOneMinusSign) {
  std::vector<std::string> counts;
  auto spawned = [&] {
    for (auto& r : helper->trackedIcons())
      if (auto* l = Utility::FindComponent<engine::ui::Label>(r.get(), "item_count")) counts.push_back(l->text());
  };
  world.Advance(1);  // the spacing counts from game time 0
  start = engine::Time::time();
  // The three are requested together but start at 0, 0.2 and 0.4 s, hence the checks at 0.21 s and
  // 0.41 s.
  helper->Consume(1, -5, {100, 100, 0}, Note("a"));
  helper->Consume(1, 5, {100, 100, 0}, Note("b"));
  helper->Consume(1, 5, {100, 100, 0}, Note("c"), true, /*hideCount=*/true);
  EXPECT_EQ(helper->trackedIcons().size(), 1u);
  spawned();
  world.Advance(0.21);
  EXPECT_EQ(helper->trackedIcons().size(), 2u);
  world.Advance(0.2);
  EXPECT_EQ(helper->trackedIcons().size(), 3u);
  // Drops the label gathered from the first icon. All three are still there at 0.41 s because each
  // one lasts 0.5 s.
  counts.clear();
  spawned();
  // -5 and 5 both read "-5", so the sign of the amount does not matter; a hidden count is a blank
  // and not an empty text.
  EXPECT_EQ(counts, (std::vector<std::string>{"-5", "-5", " "}));
  // The last effect starts at 0.4 s and ends at 0.9 s, and this brings the time to 1.01 s.
  world.Advance(0.6);
  ASSERT_EQ(arrived.size(), 3u);

  world.Advance(1);
  helper->Consume(1, 1, {0, 0, 0}, Note("d"));
  EXPECT_EQ(helper->trackedIcons().size(), 1u) << "a later effect starts at once";
  Object* icon = OnlyIcon();
  auto* label = Utility::FindComponent<engine::ui::Label>(icon, "item_count");
  // Half of the 0.5 s fade, hence an alpha near 0.5.
  world.Advance(0.25);
  EXPECT_NEAR(label->finalAlpha(), 0.5f, 0.08f) << "fades in place";
  EXPECT_EQ(icon->transform().localPosition().x, 0);
}

TEST_F(HelperTest, SharedValues) {
  // The delay is drawn anew, so several draws are checked against the range from 0 to 1.5.
  for (int i = 0; i < 20; ++i) {
    float d = helper->testMaturityStartDelay();
    EXPECT_GE(d, 0);
    EXPECT_LE(d, 1.5f);
  }
  EXPECT_EQ(helper->GetUserCurrencyAnimTime(250), 0) << "no curve";
  // A line from 0 to 2 s over amounts 0 to 1000, so 250 takes 0.5 s. A loss takes as long as a
  // gain of the same size.
  helper->m_UserCurrencyTimeCurve = engine::Curve::Linear(0, 0, 1000, 2);
  EXPECT_FLOAT_EQ(helper->GetUserCurrencyAnimTime(-250), helper->GetUserCurrencyAnimTime(250));
  EXPECT_FLOAT_EQ(helper->GetUserCurrencyAnimTime(250), 0.5f);
  EXPECT_EQ(helper->GetCurrentUIScale(), 1) << "no map camera yet";
}

}  // namespace

namespace {

TEST_F(HelperTest, MapUIScaleFollowsTheZoom) {
  Object* cam = Object::Create("MapCamera");
  cam->AddComponent<engine::world::MapCamera>();
  auto* touch = cam->AddComponent<engine::world::TouchCamera>();
  // Limits wide enough that the camera leaves zooms 0.2 and 1.5 alone, so it is the helper that
  // holds the scale there.
  touch->minZoom = 0.1f, touch->maxZoom = 3;
  struct Case {
    float zoom, scale;
  };
  // The scale runs in a line from 0.5 at zoom 0.25 to 1.8 at zoom 1 and stays level outside. Zoom
  // 0.625 is halfway, which gives (0.5 + 1.8) / 2 = 1.15.
  for (Case c : {Case{0.2f, 0.5f}, Case{0.25f, 0.5f}, Case{0.625f, 1.15f}, Case{1, 1.8f}, Case{1.5f, 1.8f}}) {
    touch->SetZoom(c.zoom);
    EXPECT_NEAR(helper->GetCurrentUIScale(), c.scale, 1e-5) << c.zoom;
  }
}

}  // namespace

namespace {

TEST_F(HelperTest, StraightFlightTakesOneAndAHalfSecondsAndIsNotTracked) {
  Object* panel = Object::Create("Panel");
  auto* mover = Object::Create("Mover", panel)->AddComponent<UIMoveItemAnimation>();
  int got = 0;
  // Packs both arguments into one number: 7 * 10 + 2 = 72. At 400 pixels per second these 300
  // pixels would take 0.75 s, so this mover does not share the helper's speed.
  mover->Move(7, 2, {0, 0}, {300, 0}, [&](int id, int count) { got = id * 10 + count; });
  EXPECT_TRUE(helper->trackedIcons().empty());
  world.Advance(1.4);
  EXPECT_EQ(got, 0);
  world.Advance(0.2);
  EXPECT_EQ(got, 72);
}

}  // namespace

#include "engine/assets/instantiate.h"
#include "src/ui/fx/fx_registry.h"

namespace {

// Works without the fixture, whose constructor calls Instance() before a template could supply the
// helper.
TEST(HelperTemplateTest, TheManagerTemplateSetsTheHelpersValues) {
  engine::testing::World world;
  // "@Curve#UIAnimationCurve" refers to the component of that type on the child named Curve, and
  // it must arrive as a pointer in m_TestCurve.
  auto t = engine::assets::Template::Parse(R"({"name": "UIAnimationHelper", "components": [
      {"type": "UIAnimationHelper", "m_ItemMoveSpeed": 800, "m_TestCurve": "@Curve#UIAnimationCurve"}],
      "children": [{"name": "Curve", "components": [{"type": "UIAnimationCurve", "curve": [[0, 0], [1, 1]]}]}]})",
                                           "Managers/UIAnimationHelper.prefab");
  ASSERT_TRUE(t) << t.error();
  auto made = engine::assets::Instantiate(**t, nullptr, FxComponentRegistry());
  ASSERT_TRUE(made) << made.error();
  UIAnimationHelper* helper = UIAnimationHelper::Instance();
  EXPECT_EQ(helper->object().name(), "UIAnimationHelper") << "the template's helper is the instance";
  EXPECT_FLOAT_EQ(helper->m_ItemMoveSpeed, 800);
  ASSERT_NE(helper->m_TestCurve, nullptr);
  EXPECT_FLOAT_EQ(helper->m_TestCurve->curve.Evaluate(0.5f), 0.5f);
}

}  // namespace

namespace {

TEST_F(HelperTest, ConsumeByIconNameShowsThatSpriteAndCallsBackWithTheName) {
  // Moves past the spacing that counts from game time 0, so the icon appears at once.
  world.Advance(1);
  std::string gotName;
  int gotCount = 0;
  helper->ConsumeWithItemName("ipart_coin_1", -3, {10, 10, 0}, [&](const std::string& n, int c) {
    gotName = n;
    gotCount = c;
  });
  Object* icon = OnlyIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(Utility::FindComponent<engine::ui::Sprite>(icon, "item_icon")->spriteName(), "ipart_coin_1");
  EXPECT_EQ(Utility::FindComponent<engine::ui::Label>(icon, "item_count")->text(), "-3");
  world.Advance(0.6);
  EXPECT_EQ(gotName, "ipart_coin_1");
  // The callback gets the amount as it was passed, sign included.
  EXPECT_EQ(gotCount, -3);
}

}  // namespace

namespace {

TEST_F(HelperTest, HarvestHidesTheStagesJumpsAndRemovesTheField) {
  int ended = 0;
  helper->Gathering(nullptr, nullptr, -1, std::nullopt, [&] { ++ended; });
  ASSERT_EQ(ended, 1) << "no thing: called back at once";

  Object* field = Object::Create("Field");
  Object* root = Object::Create("root", field);
  Object* seed = Object::Create("Seed", root);
  Object* other = Object::Create("Fence", root);
  // Taken while the field is alive; it turns null on destruction, which a raw pointer could not
  // show.
  engine::Ref<Object> fieldRef(field);
  helper->Gathering(field, root, 12, engine::Vec2{3, 2}, [&] { ++ended; });
  EXPECT_FALSE(seed->IsActiveSelf());
  EXPECT_TRUE(other->IsActiveSelf());
  ASSERT_EQ(helper->trackedIcons().size(), 1u);
  Object* jump = helper->trackedIcons()[0].get();
  EXPECT_FALSE(jump->IsActiveSelf()) << "waits before it jumps";
  // The x of the size passed in, (3, 2).
  EXPECT_FLOAT_EQ(jump->transform().localScale().x, 3) << "starts at the field's size";
  // The jump icon becomes active within 0.55 s and is done within another 0.6 s.
  world.Advance(0.55);
  EXPECT_TRUE(jump->IsActiveSelf());
  world.Advance(0.6);
  EXPECT_EQ(ended, 2);
  world.StepFrames(1);
  EXPECT_EQ(fieldRef, nullptr) << "the field's flower object goes with autoDelete";
}

TEST_F(HelperTest, NPCTipPlaysItsTemplatesTweensOrEndsAtOnceWithoutThem) {
  int ended = 0;
  helper->GainNPCItem({100, 200}, 1, 2, [&] { ++ended; });
  // Without a template the callback never comes, so a caller must not wait for it. A template
  // without tweens behaves differently: it calls back at once.
  world.StepFrames(2);
  EXPECT_EQ(ended, 0) << "no tip template: nothing at all";

  Add("Tip", R"({"name": "Tip", "children": [{"name": "item_count", "components": [{"type": "Label"},
      {"type": "TweenAlpha", "from": 1, "to": 0, "duration": 0.3}]}]})");
  helper->m_PrefabNPCItemTip = templates[Path("Tip")];
  helper->GainNPCItem({100, 200}, 1, 2, [&] { ++ended; });
  ASSERT_EQ(helper->trackedIcons().size(), 1u);
  EXPECT_FLOAT_EQ(helper->trackedIcons()[0]->transform().localPosition().y, 200);
  // The template's tween lasts 0.3 s, so the tip is still up at 0.2 s and over at 0.4 s.
  world.Advance(0.2);
  EXPECT_EQ(ended, 0);
  world.Advance(0.2);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(helper->trackedIcons().empty());

  Add("Bare", R"({"name": "Bare"})");
  helper->m_PrefabNPCItemTip = templates[Path("Bare")];
  helper->GainNPCItem({0, 0}, 1, 2, [&] { ++ended; });
  EXPECT_EQ(ended, 2) << "a tip without tweens ends at once";
}

}  // namespace

namespace {

TEST_F(HelperTest, ItemGainNoticeReportsTheDepotThatStoresTheItem) {
  std::vector<UserItemChangedData> got;
  UserDataManager::Instance().OnItemAnimFunction.Add([&](const UserItemChangedData& d) { got.push_back(d); });
  helper->PlayAddItemAni(40010001, 2, {5, 5, 0});
  EXPECT_TRUE(got.empty()) << "no depot stores the item: nothing is raised";

  // Supplies a depot for one item only; false means that no depot stores it, and the helper then
  // raises no notice.
  DataHooks::Get().depotOf = [](int itemDefId, DataHooks::DepotInfo& d) {
    if (itemDefId != 40010001) return false;
    d = {2402, 24020001, 37, 100};
    return true;
  };
  helper->PlayAddItemAni(11030001, 3, {40, 50, 0});
  EXPECT_TRUE(got.empty());
  helper->PlayAddItemAni(40010001, 3, {40, 50, 0});
  ASSERT_EQ(got.size(), 1u);
  const UserItemChangedData& d = got[0];
  EXPECT_EQ(d.itemDefId, 40010001);
  EXPECT_EQ(d.buildingDefId, 24020001);
  EXPECT_EQ(d.depotId, 2402);
  EXPECT_EQ(d.depotNewCount, 37);
  EXPECT_EQ(d.newCount, 37);
  // The depot reports its count with the gain already in it, so the old count is worked back: 37 -
  // 3 = 34.
  EXPECT_EQ(d.depotOldCount, 34);
  EXPECT_EQ(d.oldCount, 34);
  EXPECT_TRUE(d.animData.hasAnim);
  EXPECT_EQ(d.animData.itemId, 40010001);
  EXPECT_EQ(d.animData.count, 3);
  EXPECT_FLOAT_EQ(d.animData.startPos.x, 40);
  EXPECT_FLOAT_EQ(d.animData.startPos.y, 50);

  helper->PlayAddItemAni(40010001, 1, {});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FLOAT_EQ(got[1].animData.startPos.x, 0) << "no touch camera: stays at zero";
}

}  // namespace
