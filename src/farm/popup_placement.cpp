#include "src/farm/popup_placement.h"

#include <algorithm>

ScreenBox ScreenBox::FromCorners(engine::Vec2 a, engine::Vec2 b) {
  const engine::Vec2 mn{std::min(a.x, b.x), std::min(a.y, b.y)}, mx{std::max(a.x, b.x), std::max(a.y, b.y)};
  const engine::Vec2 size{mx.x - mn.x, mx.y - mn.y};
  return {{mn.x + size.x / 2, mn.y + size.y / 2}, size};
}

ScreenBox ScreenBox::Including(engine::Vec2 p) const {
  const engine::Vec2 mn = min(), mx = max();
  return FromCorners({std::min(mn.x, p.x), std::min(mn.y, p.y)}, {std::max(mx.x, p.x), std::max(mx.y, p.y)});
}

namespace {
float Axis(float fromMin, float fromMax, float toMin, float toMax) {
  const float dMin = toMin - fromMin, dMax = toMax - fromMax;
  if (dMin > 0) return dMin;
  if (dMax < 0) return dMax;
  return 0;
}
}  // namespace

engine::Vec2 InBounds(const ScreenBox& from, const ScreenBox& to) {
  const engine::Vec2 fmn = from.min(), fmx = from.max(), tmn = to.min(), tmx = to.max();
  return {from.centre.x + Axis(fmn.x, fmx.x, tmn.x, tmx.x), from.centre.y + Axis(fmn.y, fmx.y, tmn.y, tmx.y)};
}

engine::Vec2 ClampShift(const ScreenBox& box, float w, float h, const ScreenMargins& m) {
  const ScreenBox allowed = ScreenBox::FromCorners({m.left, m.bottom}, {w - m.right, h - m.top});
  const engine::Vec2 c = InBounds(box, allowed);
  return {c.x - box.centre.x, c.y - box.centre.y};
}
