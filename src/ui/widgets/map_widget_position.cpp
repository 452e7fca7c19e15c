/*
 * Turns screen points and map positions into local coordinates for widgets. The three public
 * functions share ScreenToParentLocal, which goes from screen to world through a UI camera and
 * from there into the parent's space. They return a position and move nothing.
 * FixLocalPositionByGrid depends on the hook in MapWidgetHooks, which has to be installed before
 * any snapping happens.
 */
#include "src/ui/widgets/map_widget_position.h"

#include "engine/ui/camera.h"
#include "engine/world/map_camera.h"

MapWidgetHooks& MapWidgetHooks::Get() {
  static MapWidgetHooks hooks;
  return hooks;
}

namespace {
engine::Vec3 ScreenToParentLocal(engine::Object* go, engine::ui::Camera* ui, engine::Vec3 screen) {
  const engine::Vec3 world = ui->ScreenToWorldPoint({screen.x, screen.y, 0});
  engine::Object* parent = go->parent();
  // An object without a parent has world space as its local space.
  engine::Vec3 local = parent ? parent->transform().InverseTransformPoint(world) : world;
  local.z = 0;
  return local;
}
}  // namespace

engine::Vec3 ScreenToWidgetLocal(engine::Object* go, engine::Vec3 screen) {
  engine::ui::Camera* ui = engine::ui::Camera::main();
  if (!go || !ui) return {screen.x, screen.y, 0};
  return ScreenToParentLocal(go, ui, screen);
}

engine::Vec3 GetWidgetLocalPosition(engine::Object* go, engine::world::MapCamera* worldCamera) {
  if (!go) return {};
  engine::world::MapCamera* cam = worldCamera ? worldCamera : engine::world::MapCamera::main();
  engine::ui::Camera* ui = engine::ui::Camera::main();
  if (!cam || !ui) return {};
  // Two cameras are at work: the map camera projects the object onto the screen, and the UI camera
  // carries that point back into widget space.
  return ScreenToParentLocal(go, ui, cam->WorldToScreenPoint(go->transform().position()));
}

engine::Vec3 FixLocalPositionByGrid(engine::Object* go, engine::ui::Camera* uiCamera) {
  if (!go) return {};
  engine::ui::Camera* ui = uiCamera ? uiCamera : engine::ui::Camera::currentCamera;
  if (!ui) ui = engine::ui::Camera::main();
  auto& snap = MapWidgetHooks::Get().cellScreenPoint;
  if (!ui || !snap) return go->transform().localPosition();
  // Projected through the UI camera, unlike in GetWidgetLocalPosition: the object is treated as a
  // widget already placed in UI space.
  const engine::Vec3 screen = ui->WorldToScreenPoint(go->transform().position());
  auto cell = snap({screen.x, screen.y});
  // No cell under the point: the present local position is returned, so a caller that applies the
  // result leaves the widget where it is.
  if (!cell) return go->transform().localPosition();
  return ScreenToParentLocal(go, ui, {cell->x, cell->y, 0});
}
