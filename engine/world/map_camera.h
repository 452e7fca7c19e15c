// The orthographic camera that draws the town. It looks along +z from its position (no
// rotation); screen points are pixels from the bottom left, viewport points run 0..1, and a
// screen or viewport z is the distance in front of the camera. The ground is the plane z = 0.
// After each frame's updates it tells renderers whether they are in view and raises
// onMoved when its position or size changed.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/world/bounds.h"
#include "engine/world/physics2d.h"
#include "engine/world/world_event.h"

namespace engine::world {

class MapCamera : public Component {
 public:
  float orthographicSize = 5;  // half the view height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // Pixel size of the view; 0 follows the screen.
  int pixelWidthOverride = 0, pixelHeightOverride = 0;

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // World units one screen pixel covers.
  float worldUnitsPerPixel() const;

  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // Starts at the near clip plane.
  Ray ScreenPointToRay(Vec2 screen) const;
  Ray ViewportPointToRay(Vec2 viewport) const;
  // Where the screen ray meets the ground plane z = 0.
  Vec3 ScreenToGround(Vec2 screen) const;
  // The cell under a screen point, through the mapper the map installs; none without one.
  std::optional<std::pair<int, int>> ScreenToCell(Vec2 screen) const;
  static void SetCellMapper(std::function<std::optional<std::pair<int, int>>(Vec3 ground)> mapper);
  static std::optional<std::pair<int, int>> CellOf(Vec3 ground);
  // What the camera sees, in world x and y.
  Bounds viewBounds() const;

  // The camera-moved notice: raised after the updates of a frame in which the camera moved
  // or zoomed. Map UI subscribes under a key, so it never holds two subscriptions.
  WorldEvent onMoved;

  // The enabled map camera enabled last (the town's), or null.
  static MapCamera* main();

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  std::string_view TypeName() const override { return "MapCamera"; }
  std::string Describe() const override;

 private:
  Vec3 lastPosition_{};
  float lastSize_ = -1;
};

}  // namespace engine::world
