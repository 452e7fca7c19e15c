/*
 * Converts points between world, viewport and screen space for an orthographic camera, and keeps
 * the list of enabled cameras. Viewport space is the middle step: screen conversions scale by the
 * pixel size, world conversions by the camera's position and orthographicSize, which is half the
 * view height.
 */
#include "engine/world/map_camera.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "engine/core/device.h"
#include "engine/core/reset.h"
#include "engine/world/renderer.h"

namespace engine::world {
namespace {

struct CameraState {
  std::vector<MapCamera*> cameras;
  std::function<std::optional<std::pair<int, int>>(Vec3)> cellMapper;
};

CameraState& CameraS() {
  static CameraState s;
  // The hook is added once, on first use; a reset drops the cell mapper along with the camera
  // list.
  static bool hooked = [] { AddResetHook([] { s = CameraState{}; }); return true; }();
  (void)hooked;
  return s;
}

}  // namespace

int MapCamera::pixelWidth() const { return pixelWidthOverride > 0 ? pixelWidthOverride : Screen::width(); }
int MapCamera::pixelHeight() const { return pixelHeightOverride > 0 ? pixelHeightOverride : Screen::height(); }
float MapCamera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }
// A size of 5 on a view 1000 pixels high gives 0.01 units per pixel.
float MapCamera::worldUnitsPerPixel() const { return 2.f * orthographicSize / static_cast<float>(pixelHeight()); }

Vec3 MapCamera::WorldToViewportPoint(Vec3 w) const {
  Vec3 c = transform().position();
  // With the camera at x 10, size 5 and aspect 2, the view is 20 wide, so world x 15 becomes 0.75.
  float h = 2.f * orthographicSize, wd = h * aspect();
  return {(w.x - c.x) / wd + 0.5f, (w.y - c.y) / h + 0.5f, w.z - c.z};
}

Vec3 MapCamera::ViewportToWorldPoint(Vec3 v) const {
  Vec3 c = transform().position();
  float h = 2.f * orthographicSize, wd = h * aspect();
  return {c.x + (v.x - 0.5f) * wd, c.y + (v.y - 0.5f) * h, c.z + v.z};
}

Vec3 MapCamera::ScreenToViewportPoint(Vec3 s) const {
  return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vec3 MapCamera::ViewportToScreenPoint(Vec3 v) const {
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 MapCamera::WorldToScreenPoint(Vec3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }
Vec3 MapCamera::ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray MapCamera::ViewportPointToRay(Vec2 v) const {
  // Rays run parallel along +z from the near plane, so x and y stay the same at every depth.
  return {ViewportToWorldPoint({v.x, v.y, nearClipPlane}), {0, 0, 1}};
}

Ray MapCamera::ScreenPointToRay(Vec2 s) const { return ViewportPointToRay(ScreenToViewportPoint(s).xy()); }

Vec3 MapCamera::ScreenToGround(Vec2 s) const {
  Vec3 p = ScreenToWorldPoint({s.x, s.y, 0});
  return {p.x, p.y, 0};
}

std::optional<std::pair<int, int>> MapCamera::ScreenToCell(Vec2 s) const { return CellOf(ScreenToGround(s)); }

void MapCamera::SetCellMapper(std::function<std::optional<std::pair<int, int>>(Vec3)> mapper) {
  CameraS().cellMapper = std::move(mapper);
}

std::optional<std::pair<int, int>> MapCamera::CellOf(Vec3 ground) {
  if (!CameraS().cellMapper) return std::nullopt;
  return CameraS().cellMapper(ground);
}

Bounds MapCamera::viewBounds() const {
  Vec3 c = transform().position();
  return {{c.x, c.y, 0}, {orthographicSize * aspect(), orthographicSize, farClipPlane}};
}

// The camera enabled last is the main one; disabling it hands the role back to the one enabled
// before it.
MapCamera* MapCamera::main() { return CameraS().cameras.empty() ? nullptr : CameraS().cameras.back(); }

void MapCamera::OnEnable() { CameraS().cameras.push_back(this); }
void MapCamera::OnDisable() { std::erase(CameraS().cameras, this); }

void MapCamera::LateUpdate() {
  // Done before the early return below, so renderers are updated under a camera that stands still
  // too.
  if (main() == this) Renderer::UpdateVisibility(viewBounds());
  Vec3 p = transform().position();
  if (p == lastPosition_ && orthographicSize == lastSize_) return;
  // A negative lastSize_ marks the first pass, which records the position and size without raising
  // onMoved.
  bool first = lastSize_ < 0;
  // Stored before the event, so a move made by a handler is noticed on the next pass.
  lastPosition_ = p;
  lastSize_ = orthographicSize;
  if (!first) onMoved.Raise(&object());
}

std::string MapCamera::Describe() const {
  Vec3 p = transform().position();
  char buf[96];
  std::snprintf(buf, sizeof buf, "map camera at (%.2f, %.2f) size %.3f", p.x, p.y, orthographicSize);
  return buf;
}

}  // namespace engine::world
