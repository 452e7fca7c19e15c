/*
 * Checks the arithmetic that places UI elements: screen to local conversion and back, pivot
 * rectangles, bounds across nested panels, inherited alpha, collider size and clip constraints.
 * The tests build small object trees under the fixture's root and compare computed numbers with
 * ones worked out by hand. Local coordinates have their origin at the centre of the screen with y
 * going up, so the default root reaches 568 to the right and 320 down.
 */
#include <gtest/gtest.h>

#include "support/param_name.h"
#include "engine/ui/sprite.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

struct ScreenCase {
  int screenW, screenH, manualHeight;
  Vec2 screen;
  Vec2 local;  // in the root's local pixels
};

class ScreenToLocal : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenToLocal, RoundTripsThroughTheRoot) {
  const ScreenCase& c = GetParam();
  // The fixture's root must go before Build makes one for this case's screen. The lines below read
  // rootObject and camera again, after the rebuild.
  DestroyImmediate(rootObject);
  Build(c.screenW, c.screenH, c.manualHeight);
  Vec3 local = camera->ScreenToLocal(c.screen, rootObject->transform());
  EXPECT_NEAR(local.x, c.local.x, 1e-3f);
  EXPECT_NEAR(local.y, c.local.y, 1e-3f);
  Vec2 back = ScreenOf({c.local.x, c.local.y, 0});
  EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
  EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
  // The adjustment is local pixels per screen pixel. With height 640 on a 1080 screen, 540 screen
  // pixels right of the centre become 540 * 640 / 1080 = 320 local ones.
  EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), static_cast<float>(c.manualHeight) / c.screenH);
}

INSTANTIATE_TEST_SUITE_P(Heights, ScreenToLocal,
                         ::testing::Values(ScreenCase{1136, 640, 640, {568, 320}, {0, 0}},
                                           ScreenCase{1136, 640, 640, {668, 370}, {100, 50}},
                                           ScreenCase{1136, 640, 640, {0, 0}, {-568, -320}},
                                           ScreenCase{1920, 1080, 640, {960 + 540, 540}, {320, 0}},
                                           ScreenCase{1920, 1080, 1080, {0, 1080}, {-960, 540}},
                                           ScreenCase{1136, 640, 1280, {568 + 100, 320 - 10}, {200, -20}}),
                         [](const auto& info) {
                           // The position is part of the name because several cases share screen
                           // and height, and gtest needs unique names. The first case becomes
                           // Screen1136x640_Height640_At568_320.
                           const ScreenCase& c = info.param;
                           return bm_testing::ParamNameOf("Screen%dx%d_Height%d_At%d_%d", c.screenW, c.screenH, c.manualHeight,
                                                          static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
                         });

TEST_F(UiTest, ViewportAndScreenAgree) {
  Vec3 v = camera->WorldToViewportPoint(rootObject->transform().TransformPoint({568, 0, 0}));
  EXPECT_NEAR(v.x, 1.0f, 1e-5f);
  EXPECT_NEAR(v.y, 0.5f, 1e-5f);
  Vec3 w = camera->ViewportToWorldPoint({0, 0, 0});
  Vec3 local = rootObject->transform().InverseTransformPoint(w);
  EXPECT_NEAR(local.x, -568, 1e-3f);
  EXPECT_NEAR(local.y, -320, 1e-3f);
}

struct CornerCase {
  Pivot pivot;
  Vec4 dims;  // left, bottom, right, top
};

TEST_F(UiTest, PivotPlacesTheRectangle) {
  const CornerCase cases[] = {
      {Pivot::Center, {-50, -20, 50, 20}},  {Pivot::TopLeft, {0, -40, 100, 0}},
      {Pivot::BottomRight, {-100, 0, 0, 40}}, {Pivot::Left, {0, -20, 100, 20}},
      {Pivot::Top, {-50, -40, 50, 0}},
  };
  // The dimensions are measured from the pivot, so one widget serves all the cases: moving the raw
  // pivot of a 100 x 40 widget to its top left gives left 0, bottom -40, right 100, top 0.
  Widget* w = Add("w", nullptr, {0, 0, 0}, 100, 40);
  for (auto& c : cases) {
    w->SetRawPivot(c.pivot);
    EXPECT_EQ(w->drawingDimensions(), c.dims) << static_cast<int>(c.pivot);
  }
}

TEST_F(UiTest, SetPivotKeepsTheRectangleOnScreen) {
  Widget* w = Add("w", nullptr, {10, 10, 0}, 100, 40);
  auto before = w->worldCorners();
  w->SetPivot(Pivot::TopLeft);
  auto after = w->worldCorners();
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(before[i].x, after[i].x, 1e-6f);
    EXPECT_NEAR(before[i].y, after[i].y, 1e-6f);
  }
  // SetPivot moves the position to make up for the new pivot. The top-left corner of a 100 x 40
  // widget centred on (10, 10) is (10 - 50, 10 + 20).
  EXPECT_NEAR(w->transform().localPosition().x, -40, 1e-3f);
  EXPECT_NEAR(w->transform().localPosition().y, 30, 1e-3f);
}

TEST_F(UiTest, RelativeBoundsThroughNestedPanelsAndScales) {
  Object* window = Object::Create("Window", rootObject);
  window->transform().SetLocalPosition({100, 0, 0});
  window->AddComponent<Panel>();
  Object* inner = Object::Create("Inner", window);
  inner->transform().SetLocalPosition({0, 50, 0});
  inner->transform().SetLocalScale({2, 2, 1});
  inner->AddComponent<Panel>();
  Add("a", inner, {0, 0, 0}, 20, 10);            // -20..20, 40..60 in window space
  Add("b", window, {-30, -30, 0}, 10, 10);       // -35..-25, -35..-25
  Widget* hidden = Add("c", inner, {500, 0, 0}, 10, 10);
  // Hidden, so the default bounds leave it out. Its right edge in window space is 500 * 2 + 5 * 2
  // = 1010, far enough out to show at once whether it was counted.
  hidden->object().SetActive(false);

  Bounds b = CalculateRelativeWidgetBounds(window->transform(), window->transform());
  EXPECT_NEAR(b.min.x, -35, 1e-3f);
  EXPECT_NEAR(b.min.y, -35, 1e-3f);
  EXPECT_NEAR(b.max.x, 20, 1e-3f);
  EXPECT_NEAR(b.max.y, 60, 1e-3f);

  Bounds withInactive = CalculateRelativeWidgetBounds(window->transform(), window->transform(), true);
  EXPECT_NEAR(withInactive.max.x, 1010, 1e-3f);

  // Relative to the root the window's offset shows.
  Bounds r = CalculateRelativeWidgetBounds(rootObject->transform(), inner->transform());
  // The first argument gives the space, the second the content. The left edge of "a" is 100 - 10 *
  // 2 = 80, and "b" is not below inner.
  EXPECT_NEAR(r.min.x, 80, 1e-3f);
  EXPECT_NEAR(r.max.y, 60, 1e-3f);

  Object* empty = Object::Create("Empty", rootObject);
  Bounds none = CalculateRelativeWidgetBounds(empty->transform());
  EXPECT_TRUE(none.empty);
  EXPECT_EQ(none.size(), Vec3(0, 0, 0));
}

TEST_F(UiTest, AlphaMultipliesThroughParentWidgetsAndPanels) {
  Object* window = Object::Create("Window", rootObject);
  Panel* p = window->AddComponent<Panel>();
  p->SetAlpha(0.5f);
  rootPanel->SetAlpha(0.8f);
  Widget* container = Add("box", window, {}, 10, 10);
  container->SetAlpha(0.5f);
  Widget* child = Add("child", &container->object(), {}, 10, 10);
  child->SetColor({1, 0, 0, 0.5f});
  // The factors are the child's own alpha, the container's, the window panel's and the root
  // panel's, 0.1 in all. The drawing colour takes that alpha and leaves red at 1.
  EXPECT_FLOAT_EQ(child->finalAlpha(), 0.5f * 0.5f * 0.5f * 0.8f);
  Color c = child->drawingColor();
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_FLOAT_EQ(c.a, 0.1f);
}

TEST_F(UiTest, AutoResizedColliderFollowsTheWidget) {
  Widget* w = Add("w", nullptr, {}, 100, 40, 0, true);
  w->SetRawPivot(Pivot::BottomLeft);
  w->SetDimensions(60, 30);
  auto* box = w->GetComponent<BoxCollider>();
  EXPECT_EQ(box->size, Vec3(60, 30, 0));
  // The centre is relative to the pivot: from the bottom left it lies half of 60 x 30 away.
  EXPECT_EQ(box->center, Vec3(30, 15, 0));
}

TEST_F(UiTest, PanelConstrainOffsetKeepsContentInsideTheClip) {
  struct Case {
    Vec2 min, max, offset;
  };
  Object* o = Object::Create("Clip", rootObject);
  Panel* p = o->AddComponent<Panel>();
  p->clipping = Panel::Clipping::SoftClip;
  p->clipSoftness = {0, 0};
  // The region is centre and size, so it spans -100..100 by -50..50. Softness is zero to keep a
  // soft border out of the expected offsets.
  p->SetBaseClipRegion({0, 0, 200, 100});
  const Case cases[] = {
      {{-50, -20}, {50, 20}, {0, 0}},       // inside
      {{-150, -20}, {-50, 20}, {50, 0}},    // past the left edge
      {{60, 0}, {160, 40}, {-60, 0}},       // past the right edge
      {{-100, -300}, {100, 50}, {0, 0}},    // taller than the region and covering it
      {{-100, -300}, {100, -10}, {0, 60}},  // taller, but leaves the top uncovered
  };
  for (auto& c : cases) {
    Vec3 off = p->CalculateConstrainOffset(c.min, c.max);
    EXPECT_NEAR(off.x, c.offset.x, 1e-4f);
    EXPECT_NEAR(off.y, c.offset.y, 1e-4f);
  }
  // The offset shifts the region to 0..200, so content starting at -50 now has to move 50 to the
  // right.
  p->SetClipOffset({100, 0});
  Vec3 moved = p->CalculateConstrainOffset({-50, -20}, {50, 20});
  EXPECT_NEAR(moved.x, 50, 1e-4f);
}

}  // namespace
}  // namespace engine::ui
