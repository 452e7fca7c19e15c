// Widgets placed over map objects: an object's screen point through the map camera in the local
// pixel space of its parent, and the local position that snaps it to the map cell under it. The
// map installs the cell snap (screen point -> the screen point of the cell under it).
#pragma once

#include <functional>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {
class Camera;
}
namespace engine::world {
class MapCamera;
}

struct MapWidgetHooks {
  std::function<std::optional<engine::Vec2>(engine::Vec2 screen)> cellScreenPoint;
  static MapWidgetHooks& Get();
};

// A screen point in the local space of the object's parent under the main UI camera (z 0); the
// screen point itself without a UI camera.
engine::Vec3 ScreenToWidgetLocal(engine::Object* go, engine::Vec3 screen);
// The object's screen point through worldCamera (the map camera when none) in the local space of
// its parent under the UI camera; (0, 0, 0) without a camera or an object.
engine::Vec3 GetWidgetLocalPosition(engine::Object* go, engine::world::MapCamera* worldCamera = nullptr);
// The object's screen point through uiCamera (the current event's camera, else the main UI
// camera) snapped to the map cell under it, in the parent's local space; returned, not applied.
// The object's own local position when there is no map or camera.
engine::Vec3 FixLocalPositionByGrid(engine::Object* go, engine::ui::Camera* uiCamera = nullptr);
