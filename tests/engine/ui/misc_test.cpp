/*
 * Exercises anchoring, centring, sounds, screen fitting and clip constraints on objects built
 * under the UiTest fixture's root. The tests set fields on components, drive them with frames,
 * simulated input or a direct call, then read back positions or recorded events. The fixture's
 * 1136 x 640 screen and manual height of 640 make one root unit one pixel, with the origin at the
 * screen's centre, so the edges lie at x = -568 and 568 and y = -320 and 320.
 */
#include <gtest/gtest.h>

#include "engine/core/device.h"
#include "engine/ui/anchor.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/fit_on_screen.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sound.h"
#include "engine/ui/testing.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

TEST_F(UiTest, AnchorsToScreenEdgesAndTheSafeArea) {
  struct Case {
    Anchor::Side side;
    Vec2 pixelOffset;
    bool safeArea;
    Vec2 local;  // in the root's pixels (screen 1136 x 640, one pixel each)
  };
  using S = Anchor::Side;
  // The expected point is the chosen side of the area plus the offset: BottomRight with {-10, 20}
  // gives 568 - 10 = 558 and -320 + 20 = -300.
  const Case cases[] = {
      {S::TopLeft, {0, 0}, false, {-568, 320}},
      {S::BottomRight, {-10, 20}, false, {558, -300}},
      {S::Top, {0, -30}, false, {0, 290}},
      {S::Center, {0, 0}, false, {0, 0}},
      {S::Left, {0, 0}, true, {-568 + 44, 0}},
      {S::Bottom, {0, 0}, true, {0, -320 + 21}},
  };
  // The arguments are x, y, width and height, which leaves 44 pixels free at left and right and 21
  // at top and bottom. As the insets are symmetric, the middle of a safe edge stays on the axis.
  Screen::SetSafeArea({44, 21, 1136 - 88, 640 - 42});
  for (auto& c : cases) {
    Object* o = Object::Create("anchored", rootObject);
    Anchor* a = o->AddComponent<Anchor>();
    a->side = c.side;
    a->pixelOffset = c.pixelOffset;
    a->useSafeArea = c.safeArea;
    // The fields must be set before this frame: the anchor places its object once and then
    // disables itself.
    world.StepFrames(1);
    Vec3 p = o->transform().localPosition();
    EXPECT_NEAR(p.x, c.local.x, 1e-3f) << static_cast<int>(c.side);
    EXPECT_NEAR(p.y, c.local.y, 1e-3f) << static_cast<int>(c.side);
    EXPECT_FALSE(a->enabled());  // runs once
    DestroyImmediate(o);
  }
}

TEST_F(UiTest, CenterOnChildSpringsToTheNearestChild) {
  Object* s = Object::Create("Strip", rootObject);
  Panel* panel = s->AddComponent<Panel>();
  panel->clipping = Panel::Clipping::SoftClip;
  panel->SetBaseClipRegion({0, 0, 200, 100});
  panel->clipSoftness = {0, 0};
  ScrollView* view = s->AddComponent<ScrollView>();
  view->movement = ScrollView::Movement::Horizontal;
  Object* g = Object::Create("Pages", s);
  Grid* grid = g->AddComponent<Grid>();
  // A cell is as wide as the clip region, so one page fills the strip and the pages sit at 0, 200
  // and 400.
  grid->cellWidth = 200;
  for (int i = 0; i < 3; ++i) Add("page" + std::to_string(i), g, {}, 200, 90, 1, true)->AddComponent<DragScrollView>();
  CenterOnChild* center = g->AddComponent<CenterOnChild>();
  std::vector<std::string> centred;
  center->onCenter.Add([&](Object* o) { centred.push_back(o->name()); });
  world.StepFrames(1);
  ASSERT_FALSE(centred.empty());
  EXPECT_EQ(centred.back(), "page0");
  // Drag left by 200 pixels (past the threshold: 160 of them move the strip): page1 is nearest.
  ASSERT_TRUE(ui::testing::DragWidget("UI Root/Strip/Pages/page0", {-200, 0}));
  // The choice is reported when the drag ends, before the spring has run. With the strip at -160,
  // page1 is 40 from the centre and page0 is 160 away.
  EXPECT_EQ(centred.back(), "page1");
  world.Advance(3);
  EXPECT_NEAR(s->transform().localPosition().x, -200, 0.5f);
  EXPECT_EQ(center->centeredObject()->name(), "page1");
}

TEST_F(UiTest, SoundsAndTriggerListsFollowTheirEvents) {
  Widget* w = Add("btn", nullptr, {}, 100, 40, 1, true);
  auto* click = w->AddComponent<PlaySound>();
  click->audioClip = "click";
  auto* press = w->AddComponent<PlaySound>();
  press->audioClip = "press";
  press->trigger = PlaySound::Trigger::OnPress;
  press->volume = 0.5f;
  std::vector<std::string> heard;
  PlaySound::player() = [&](const PlaySound::Played& p) { heard.push_back(p.clip); };
  auto* trigger = w->AddComponent<EventTrigger>();
  int releases = 0;
  trigger->onRelease.Add([&] { ++releases; });
  ui::testing::Tap("UI Root/btn");
  // The click sound was added first, yet the press sound is heard first: order follows the input
  // events, not the order of the components. So log entry 0 is the press, at its volume of 0.5.
  EXPECT_EQ(heard, (std::vector<std::string>{"press", "click"}));
  EXPECT_FLOAT_EQ(PlaySound::log()[0].volume, 0.5f);
  EXPECT_EQ(releases, 1);
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

// A touch becomes a root position by subtracting half the screen, so (100, 500) gives (-468, 180).
// The pivot may go no further right than 1136 - 200 - 568 = 368 and no lower than 100 - 320 =
// -220, or part of the 200 x 100 body would leave the screen.
TEST_F(UiTest, FitOnScreenPullsThePopupInwards) {
  struct Case {
    Vec2 touch;
    Vec2 local;  // the pop-up's position in the root (screen 1136 x 640, one pixel each)
  };
  // A 200 x 100 pop-up hanging right and down from its pivot (top-left).
  const Case cases[] = {
      {{100, 500}, {-468, 180}},       // fits as it is
      {{1100, 500}, {368, 180}},       // right edge pulled to the screen's edge
      {{100, 20}, {-468, -220}},       // bottom edge kept above the screen's bottom
      {{-50, 900}, {-568, 320}},       // off the screen: its nearest corner
  };
  Object* tip = Object::Create("Tip", rootObject);
  Widget* body = Add("Body", tip, {}, 200, 100);
  body->SetRawPivot(Pivot::TopLeft);
  for (auto& c : cases) {
    FitOnScreen(*camera, tip->transform(), {c.touch.x, c.touch.y, 0});
    Vec3 p = tip->transform().localPosition();
    EXPECT_EQ(Vec2(p.x, p.y), c.local) << c.touch.x << "," << c.touch.y;
  }
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

TEST_F(UiTest, ConstrainTargetAtOnceOrSpringing) {
  Object* o = Object::Create("Clip", rootObject);
  Panel* p = o->AddComponent<Panel>();
  p->clipping = Panel::Clipping::SoftClip;
  p->clipSoftness = {0, 0};
  p->SetBaseClipRegion({0, 0, 200, 200});
  Widget* w = Add("pop", o, {150, 0, 0}, 50, 50);
  // The region spans -100 to 100 and the widget 125 to 175, so it must move 75 to the left, from
  // 150 to 75. The result tells whether a correction was needed, hence false on the second call.
  EXPECT_TRUE(p->ConstrainTargetToBounds(w->transform(), true));
  EXPECT_FLOAT_EQ(w->transform().localPosition().x, 75);
  EXPECT_FALSE(p->ConstrainTargetToBounds(w->transform(), true));
  w->transform().SetLocalPosition({-150, 0, 0});
  // Without the immediate flag the call still returns true but leaves the position alone; later
  // frames carry the widget to -75.
  EXPECT_TRUE(p->ConstrainTargetToBounds(w->transform(), false));
  EXPECT_FLOAT_EQ(w->transform().localPosition().x, -150);
  world.StepFrames(1);
  EXPECT_GT(w->transform().localPosition().x, -150);
  world.Advance(3);
  EXPECT_FLOAT_EQ(w->transform().localPosition().x, -75);
}

}  // namespace
}  // namespace engine::ui
