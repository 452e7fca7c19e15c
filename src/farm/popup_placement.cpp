/*
 * Places a pop-up window over a map thing and moves the window and the map camera together. The
 * box arithmetic has no side effects: InBounds finds the least move of one box into another and
 * ClampShift turns that into a screen offset. AdjustUIPosition first puts the window on the thing,
 * measures the result, and then applies the one offset twice, to the window through the UI camera
 * and to the map through the map camera.
 */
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
// The minimum edge is tested first, so it wins when the box is larger than the target. Going into
// 80 to 500, a span of 50 to 250 moves by 30 and one of 450 to 600 moves by -100.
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
  // The y axis counts from the bottom: a 1000 by 600 screen with the default margins leaves 80 to
  // 920 across and 100 to 480 up.
  const ScreenBox allowed = ScreenBox::FromCorners({m.left, m.bottom}, {w - m.right, h - m.top});
  const engine::Vec2 c = InBounds(box, allowed);
  return {c.x - box.centre.x, c.y - box.centre.y};
}

#include "engine/core/device.h"
#include "engine/ui/camera.h"
#include "engine/ui/widget.h"
#include "engine/world/map_camera.h"
#include "engine/world/renderer.h"
#include "src/farm/tree_model.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_focus.h"

float TreePictureTop(TreeInfo* tree) { return PictureTop(tree ? tree->Ctrller() : nullptr); }

float PictureTop(ThingCtrller* c) {
  if (!c) return 2;
  float top = 0;
  c->object().Walk([&top](engine::Object& o) {
    for (engine::Component* comp : o.components())
      if (auto* r = dynamic_cast<engine::world::Renderer*>(comp)) top = std::max(top, r->bounds().max().y);
    return true;
  });
  const float y = c->object().transform().InverseTransformPoint({0, top, 0}).y;
  return y > 0 ? y : 2;
}

engine::Vec2 AdjustUIPosition(engine::Object& window, ThingCtrller* thing, engine::Vec3 worldOffset) {
  MapCtrller* map = MapCtrller::I;
  engine::ui::Camera* ui = engine::ui::Camera::main();
  engine::world::MapCamera* cam = map ? map->camera() : nullptr;
  if (!thing || !ui || !cam) return {};
  const engine::Vec3 foot = thing->object().transform().position();
  const engine::Vec3 p = cam->WorldToScreenPoint(foot + worldOffset);
  // The bottom centre of the window's widgets onto the point.
  engine::Transform& t = window.transform();
  const engine::Vec3 at = ui->ScreenToWorldPoint({p.x, p.y, 0});
  auto box = engine::ui::CalculateAbsoluteWidgetBounds(t);
  const engine::Vec3 pivot{box.center().x, box.min.y, 0};
  const engine::Vec3 pos = t.position();
  // Moves by a difference, since the transform's origin need not be the bottom centre of its
  // widgets.
  t.SetPosition({pos.x + at.x - pivot.x, pos.y + at.y - pivot.y, pos.z});
  // Its screen box with the thing's foot point, kept inside the margins.
  box = engine::ui::CalculateAbsoluteWidgetBounds(t);
  const engine::Vec3 a = ui->WorldToScreenPoint(box.min), b = ui->WorldToScreenPoint(box.max);
  const engine::Vec3 f = cam->WorldToScreenPoint(foot);
  const ScreenBox screen = ScreenBox::FromCorners({a.x, a.y}, {b.x, b.y}).Including({f.x, f.y});
  const engine::Vec2 shift = ClampShift(screen, static_cast<float>(engine::Screen::width()),
                                        static_cast<float>(engine::Screen::height()));
  const engine::Vec3 s = ui->WorldToScreenPoint(t.position());
  t.SetPosition(ui->ScreenToWorldPoint({s.x + shift.x, s.y + shift.y, s.z}));
  // The map follows: the thing moves on the screen by the window's shift.
  const engine::Vec3 w = cam->ScreenToWorldPoint({f.x - shift.x, f.y - shift.y, f.z});
  // For a shift of 30 to the right, w lies 30 pixels left of the foot point. Adding w - foot to
  // the world point at the screen centre sends the camera left, so the thing appears further
  // right, under its window.
  const engine::Vec3 c = cam->ScreenToWorldPoint(
      {static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2, 0});
  if (engine::world::CameraFocus* focus = Focus::I())
    focus->FocusCameraOnWorldPos(Focus::MoveMode::Sin, {c.x + w.x - foot.x, c.y + w.y - foot.y, c.z});
  return shift;
}
