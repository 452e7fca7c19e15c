/*
 * Finds the CameraFocus of the map's camera anew on each call and passes glides, touch switches
 * and zoom queries on to it. No pointer is kept between calls, so without a map, camera or
 * component the functions do nothing or use a fallback. The two MapCtrller methods at the end ask
 * for an edge scroll and work out where the view must centre to bring a thing back towards the
 * middle.
 */
#include "src/map/map_focus.h"

#include <algorithm>

#include "src/core/guide_hooks.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_geometry.h"
#include "src/ui/window/open_panel_manager.h"

namespace Focus {

engine::world::CameraFocus* I() {
  MapCtrller* map = MapCtrller::I;
  auto* cam = map ? map->camera() : nullptr;
  return cam ? cam->GetComponent<engine::world::CameraFocus>() : nullptr;
}

void FocusCameraOnArea(MoveMode m, const std::vector<Grid>& grids, engine::Vec2 offset, float cameraZoom,
                       std::function<void()> transitionEndCallback) {
  engine::world::CameraFocus* f = I();
  if (!f || grids.empty()) return;
  const engine::Vec3 cam = f->transform().position();
  const Grid here = MapMath::WorldPosToGrid({cam.x, cam.y});
  for (const Grid& g : grids)
    if (g.x == here.x && g.y == here.y) return;
  const Grid* best = nullptr;
  float bestD = 0;
  for (const Grid& g : grids) {
    const engine::Vec2 p = MapMath::Grid2WorldPosition(g);
    const float dx = p.x - cam.x, dy = p.y - cam.y, d = dx * dx + dy * dy;
    // Squared distances are enough for comparing, and the strict "<" keeps the first of equally
    // near cells.
    if (!best || d < bestD) best = &g, bestD = d;
  }
  const engine::Vec2 p = MapMath::Grid2WorldPosition(*best);
  f->FocusCameraOnWorldPos(m, {p.x, p.y, 0}, offset, cameraZoom, std::move(transitionEndCallback));
}

void SetMultiTouchEnable() {
  engine::world::CameraFocus* f = I();
  auto* t = f ? f->touchCamera() : nullptr;
  if (!t || t->multiTouch()) return;
  // Two fingers stay off under a pop-up, while a thing is dragged and while the instructor shows.
  if (OpenPanelManager::Instance().POPOpen() || MapStatus::Instance().IsDraging() || GuideHooks::InstructorGuideActive())
    return;
  t->SetMultiTouch(true);
}

void SetMultiTouchDisable() {
  engine::world::CameraFocus* f = I();
  auto* t = f ? f->touchCamera() : nullptr;
  if (!t || MapStatus::Instance().IsDecorate() || !t->multiTouch()) return;
  t->SetMultiTouch(false);
}

void SetCanScale(bool canScale) {
  if (engine::world::CameraFocus* f = I())
    if (auto* t = f->touchCamera()) t->SetCanScale(canScale);
}

float scale() {
  engine::world::CameraFocus* f = I();
  const float zoom = f ? f->CurrentCameraZoom() : 1;
  // Zoom 1 gives 0.5 and zoom 0.4 gives 1.25. Without a camera the zoom counts as 1.
  return zoom > 0.3f ? 0.5f / zoom : 1.5f;
}

}  // namespace Focus

bool MapCtrller::CheckMoveCameraAtEdge() {
  engine::world::CameraFocus* f = Focus::I();
  return f && f->CheckMoveCameraAtEdge(engine::world::CameraFocus::kDragMoveSpeed);
}

bool MapCtrller::NeedMoveThingToCenterArea(const ThingCtrller* thing, engine::Vec3& dst) const {
  if (!thing) return false;
  // dst holds the thing's own position even when the result is false, except for a null thing,
  // which leaves it untouched.
  dst = thing->transform().position();
  auto* cam = camera();
  if (!cam || thing->Item.itemDefId == 0) return false;
  const Grid s = thing->Item.startGrid(), e = thing->Item.endGrid();
  // The bottom vertex of the cell diagonally past the end cell is the end cell's top vertex, so
  // the midpoint is the footprint's centre: cells (0,0) to (1,1) give (0,0) and (0,2.56), centre
  // (0,1.28).
  const engine::Vec2 a = MapMath::Grid2WorldPosition(s), b = MapMath::Grid2WorldPosition(Grid(e.x + 1, e.y + 1));
  const engine::Vec3 centre{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0};
  const float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
  const engine::Vec3 sp = cam->WorldToScreenPoint(centre);
  const engine::Vec2 d{sp.x - w * 0.5f, sp.y - h * 0.5f};
  // The central area reaches 30% of the screen to each side of the middle: 300 pixels on a width
  // of 1000.
  const engine::Vec2 half{w * 0.5f * (1 - 0.4f), h * 0.5f * (1 - 0.4f)};
  if (-half.x <= d.x && d.x <= half.x && -half.y <= d.y && d.y <= half.y) return false;
  const engine::Vec2 clamped{std::clamp(d.x, -half.x, half.x), std::clamp(d.y, -half.y, half.y)};
  const engine::Vec2 shift = clamped - d;
  // The view has to move opposite to the shift. On a width of 1000, a thing 450 right of the
  // middle is clamped to 300, the shift is -150, and the ground under x = 650 becomes the new
  // centre.
  const engine::Vec3 g = cam->ScreenToGround({w * 0.5f - shift.x, h * 0.5f - shift.y});
  dst = {g.x, g.y, 0};
  return true;
}
