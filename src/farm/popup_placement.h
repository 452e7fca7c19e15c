// Where a farm pop-up stands over its map thing: its box is kept inside the screen minus the
// margins (80 left, 80 right, 120 top, 100 bottom) and the map pans by the same screen shift.
#pragma once

#include "engine/core/math.h"

struct ScreenBox {
  engine::Vec2 centre, size;
  engine::Vec2 min() const { return {centre.x - size.x / 2, centre.y - size.y / 2}; }
  engine::Vec2 max() const { return {centre.x + size.x / 2, centre.y + size.y / 2}; }
  static ScreenBox FromCorners(engine::Vec2 a, engine::Vec2 b);
  // The box grown to include a point.
  ScreenBox Including(engine::Vec2 p) const;
};

struct ScreenMargins {
  float left = 80, right = 80, top = 120, bottom = 100;
};

// The centre box `from` gets when moved by the least amount into `to`, axis by axis; a box
// larger than `to` ends with its minimum edge on `to`'s minimum.
engine::Vec2 InBounds(const ScreenBox& from, const ScreenBox& to);
// The screen shift that brings the box inside a screen of that size minus the margins.
engine::Vec2 ClampShift(const ScreenBox& box, float screenWidth, float screenHeight, const ScreenMargins& m = {});

namespace engine {
class Object;
}
class ThingCtrller;
class TreeInfo;

// The height of the top of a tree's picture above its map object's origin, in the object's
// local units; 2 without a tree or when every picture lies below the origin.
float TreePictureTop(TreeInfo* tree);
// The same for any map thing's picture.
float PictureTop(ThingCtrller* thing);
// Stands a window on a map thing: the bottom centre of the window's widgets on the thing's
// screen point raised by the world offset, then the window with the thing's foot point kept
// inside the screen margins, the map camera gliding by the same screen shift. Returns the shift.
engine::Vec2 AdjustUIPosition(engine::Object& window, ThingCtrller* thing, engine::Vec3 worldOffset);
