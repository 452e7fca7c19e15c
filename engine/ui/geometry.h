// Plain geometry of the widget toolkit: pivots, 2D rectangles and axis-aligned bounds.
#pragma once

#include <algorithm>
#include <array>

#include "engine/core/math.h"

namespace engine::ui {

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Fraction of the size from the bottom-left corner to the pivot point (0..1 on each axis).
Vec2 PivotOffset(Pivot pivot);

// A rectangle as centre and size: (x, y) centre, (z, w) width and height.
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vec4&) const = default;
};

// Axis-aligned box from its corners.
struct Bounds {
  Vec3 min{}, max{};
  bool empty = true;

  void Encapsulate(Vec3 p) {
    if (empty) { min = max = p; empty = false; return; }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return size() * 0.5f; }
  // Edges included; z ignored (the toolkit is flat).
  bool Contains2D(Vec2 p) const { return !empty && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Corners in the toolkit's order: bottom-left, top-left, top-right, bottom-right.
using Corners = std::array<Vec3, 4>;

// Offset that moves the box (minRect..maxRect) inside (minArea..maxArea); a box larger than the
// area only has to cover it.
Vec2 ConstrainRect(Vec2 minRect, Vec2 maxRect, Vec2 minArea, Vec2 maxArea);

}  // namespace engine::ui
