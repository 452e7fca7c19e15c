#include <gtest/gtest.h>

#include "src/farm/popup_placement.h"

namespace {

TEST(PopupPlacement, APopUpIsShiftedBackInsideTheMargins) {
  // Screen 1000 x 600: the allowed box is x 80..920, y 100..480 (screen y grows upward).
  struct Case {
    ScreenBox box;
    float dx, dy;
  };
  const std::vector<Case> cases = {
      {{{500, 300}, {200, 100}}, 0, 0},        // fits: no shift
      {{{60, 300}, {100, 100}}, 70, 0},       // past the left margin
      {{{950, 300}, {100, 100}}, -80, 0},     // past the right margin
      {{{500, 460}, {100, 100}}, 0, -30},     // under the top margin
      {{{500, 300}, {1000, 100}}, 80, 0},     // wider than allowed: its left edge on 80
      {{{500, 90}, {100, 60}}, 0, 40},        // near the bottom
  };
  for (const Case& c : cases) {
    const engine::Vec2 s = ClampShift(c.box, 1000, 600);
    EXPECT_FLOAT_EQ(s.x, c.dx) << c.box.centre.x << "," << c.box.centre.y;
    EXPECT_FLOAT_EQ(s.y, c.dy) << c.box.centre.x << "," << c.box.centre.y;
  }
}

TEST(PopupPlacement, TheFootPointCountsAsPartOfTheBox) {
  // A pop-up standing above a thing whose foot is 20 px above the bottom: the foot must rise
  // to 100 px, so the whole pop-up and the map move up by 80.
  const ScreenBox popup{{500, 200}, {200, 100}};
  const ScreenBox withFoot = popup.Including({500, 20});
  EXPECT_FLOAT_EQ(withFoot.min().y, 20);
  EXPECT_FLOAT_EQ(withFoot.max().y, 250);
  const engine::Vec2 s = ClampShift(withFoot, 1000, 600);
  EXPECT_FLOAT_EQ(s.x, 0);
  EXPECT_FLOAT_EQ(s.y, 80);
}

}  // namespace
