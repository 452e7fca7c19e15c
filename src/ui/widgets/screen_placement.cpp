/*
 * Converts between object positions, screen points and map cell numbers, fits widgets onto the
 * screen and looks material shaders up again. Map cells count from 1 on both axes and are numbered
 * row by row, so ToDimensionalGrid and ToUniDimension undo each other for numbers from 1 up. The
 * shorter FitOnScreenEx overloads forward to the one that also returns the bounds.
 */
#include "src/ui/widgets/screen_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/device.h"
#include "engine/core/semantics.h"
#include "engine/ui/widget.h"

namespace GameObjectExtends {

engine::Vec3 GetScreenPosition(const engine::Object* go, const engine::ui::Camera* camera) {
  if (!go || go->destroying()) return {};
  // The only fallback is the current camera; with neither, the result is (0, 0, 0), which a caller
  // cannot tell from a real position.
  const engine::ui::Camera* cam = camera ? camera : engine::ui::Camera::currentCamera;
  if (!cam) return {};
  return cam->WorldToScreenPoint(go->transform().position());
}

engine::Vec3 GetWidgetLocalPosition(const engine::Object* go, const engine::world::MapCamera* worldCamera,
                                    const engine::ui::Camera* /*uiCamera*/) {
  if (!go || go->destroying()) return {};
  const engine::world::MapCamera* world = worldCamera ? worldCamera : engine::world::MapCamera::main();
  const engine::ui::Camera* ui = engine::ui::Camera::main();
  if (!world || !ui) return {};
  const engine::Vec3 screen = world->WorldToScreenPoint(go->transform().position());
  const engine::Transform* parent = go->transform().parent();
  // Without a parent there is no local space to convert into, so the raw screen point is returned.
  if (!parent) return {screen.x, screen.y, 0};
  return ui->ScreenToLocal({screen.x, screen.y}, *parent);
}

void SetZDepth(engine::Object* go, int zDepth) {
  if (!go || go->destroying()) return;
  engine::Vec3 p = go->transform().localPosition();
  p.z = static_cast<float>(zDepth);
  go->transform().SetLocalPosition(p);
}

}  // namespace GameObjectExtends

namespace Utility {

Grid ToDimensionalGrid(int index) {
  // The last column leaves remainder 0 and needs its own case. If the width were 10, number 20
  // would give {10, 2} and number 21 would give {1, 3}.
  const int rem = index % kMapWidth;
  return {rem == 0 ? kMapWidth : rem, index / kMapWidth + (rem != 0 ? 1 : 0)};
}

void ToDimensionalGrids(int start, int end, Grid& nStart, Grid& nEnd) {
  nStart = ToDimensionalGrid(start);
  nEnd = ToDimensionalGrid(end);
}

// Subtracting one width accounts for rows starting at 1: with a width of 10, {1, 3} gives 1 + 30 -
// 10 = 21.
int ToUniDimension(Grid g) { return g.X + g.Y * kMapWidth - kMapWidth; }

void ToUniDimensions(Grid start, Grid end, int& nStart, int& nEnd) {
  nStart = ToUniDimension(start);
  nEnd = ToUniDimension(end);
}

void AntiDirectionOfGrids(Grid start, Grid end, Grid& nStart, Grid& nEnd) {
  nStart = start;
  // Swaps the two extents of the area: {2, 3} to {5, 7} spans 3 by 4, so nEnd becomes {6, 6},
  // which spans 4 by 3. The absolute values make it extend towards larger X and Y wherever end
  // lies.
  nEnd = {start.X + std::abs(start.Y - end.Y), start.Y + std::abs(start.X - end.X)};
}

// The corners may come in any order and both are included. Y runs fastest: {1,1} to {2,2} visits
// (1,1), (1,2), (2,1), (2,2). A false from the callback ends the whole walk, not just the current
// column.
void ForeachStart2End(Grid s, Grid e, const std::function<bool(Grid)>& callback) {
  if (!callback) return;
  for (int x = std::min(s.X, e.X); x <= std::max(s.X, e.X); ++x)
    for (int y = std::min(s.Y, e.Y); y <= std::max(s.Y, e.Y); ++y)
      if (!callback(Grid{x, y})) return;
}

engine::Vec3 DoubleArrayToVec3(const std::vector<double>* a) {
  // Needs at least three numbers and ignores further ones; a shorter or missing array gives the
  // zero vector.
  if (!a || a->size() < 3) return {};
  return {static_cast<float>((*a)[0]), static_cast<float>((*a)[1]), static_cast<float>((*a)[2])};
}

engine::Vec2 DoubleArrayToVec2(const std::vector<double>* a) {
  if (!a || a->size() < 2) return {};
  return {static_cast<float>((*a)[0]), static_cast<float>((*a)[1])};
}

void FitOnScreenEx(const engine::ui::Camera* cam, engine::Transform& t, engine::Vec3 pos) {
  engine::ui::Bounds bounds;
  FitOnScreenEx(cam, t, t, pos, bounds);
}

void FitOnScreenEx(const engine::ui::Camera* cam, engine::Transform& t, engine::Transform& content, engine::Vec3 pos) {
  engine::ui::Bounds bounds;
  FitOnScreenEx(cam, t, content, pos, bounds);
}

void FitOnScreenEx(const engine::ui::Camera* cam, engine::Transform& t, engine::Transform& content, engine::Vec3 pos,
                   engine::ui::Bounds& bounds) {
  bounds = engine::ui::CalculateRelativeWidgetBounds(t, content);
  const float maxX = bounds.min.x + (bounds.max.x - bounds.min.x);
  const float maxY = bounds.min.y + (bounds.max.y - bounds.min.y);
  const float sw = static_cast<float>(engine::Screen::width());
  const float sh = static_cast<float>(engine::Screen::height());
  if (cam) {
    const float u = std::clamp(pos.x / sw, 0.0f, 1.0f);
    const float v = std::clamp(pos.y / sh, 0.0f, 1.0f);
    const float parentScale = t.parent() ? t.parent()->lossyScale().y : 1.0f;
    // Pixels per unit of the parent's space, as orthographicSize is half the view height in world
    // units. With height 720, size 1 and parent scale 1/360, k is 360 / 360 = 1.
    const float k = sh * 0.5f / (cam->orthographicSize / parentScale);
    // Limits the viewport point so that the far edge of the content still fits: a width of 1000,
    // maxX of 200 and k of 1 cap x at 0.8.
    const float x = std::min(u, 1 - maxX * k / sw);
    const float y = std::min(v, 1 - maxY * k / sh);
    t.SetPosition(cam->ViewportToWorldPoint({x, y, pos.z}));
    // Rounding to whole local units has to follow SetPosition, which sets the local position being
    // rounded here.
    engine::Vec3 local = t.localPosition();
    local.x = static_cast<float>(engine::RoundHalfEven(local.x));
    local.y = static_cast<float>(engine::RoundHalfEven(local.y));
    t.SetLocalPosition(local);
    return;
  }
  float x = pos.x, y = pos.y;
  if (pos.x + maxX > sw) x = sw - maxX;
  if (pos.y - maxY < 0) y = maxY;
  // Moves the origin from the screen's corner to its centre. On a width of 1000 with maxX 200, a
  // pos.x of 900 is first pulled back to 800 and ends as local x 300.
  t.SetLocalPosition({x - sw * 0.5f, y - sh * 0.5f, pos.z});
}

}  // namespace Utility

namespace GameObjectExtends {

void FixShaders(engine::Object* go, bool forceFix) {
  if (!forceFix || !go) return;
  auto fix = [](engine::assets::Material* m) {
    if (!m || m->shader().name.empty()) return;
    // A name that is not found leaves the material with its present shader.
    if (auto found = engine::assets::FindShader(m->shader().name)) m->SetShader(std::move(*found));
  };
  // The shared material itself is changed, so other renderers holding the same one change with it.
  for (engine::world::Renderer* r : go->GetComponentsInChildren<engine::world::Renderer>(true)) fix(r->sharedMaterial().get());
  for (engine::skeleton::SkeletonAnimation* k : go->GetComponentsInChildren<engine::skeleton::SkeletonAnimation>(true))
    for (const auto& m : k->materials()) fix(m.get());
}

}  // namespace GameObjectExtends
