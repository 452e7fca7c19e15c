/*
 * Moves a transform to a screen point and slides it left or up until its content clears the right
 * and bottom edges, working in viewport fractions (0..1, y upwards) and then snapping the local
 * position.
 */
#include "engine/ui/fit_on_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/device.h"
#include "engine/ui/camera.h"
#include "engine/ui/widget.h"

namespace engine::ui {

Bounds FitOnScreen(const Camera& cam, Transform& t, const Transform& content, Vec3 screenPos) {
  Bounds b = CalculateRelativeWidgetBounds(t, content);
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float u = std::clamp(screenPos.x / w, 0.0f, 1.0f);
  float v = std::clamp(screenPos.y / h, 0.0f, 1.0f);
  float parentScale = t.parent() ? t.parent()->lossyScale().y : 1.0f;
  // Screen pixels per local unit of t's parent.
  float k = h * 0.5f / (cam.orthographicSize / parentScale);
  // With w 1000, k 1 and content reaching 300 right of the pivot, u stops at 0.7.
  u = std::min(u, 1 - b.max.x * k / w);
  v = std::max(v, -b.min.y * k / h);
  Vec3 world = cam.ViewportToWorldPoint({u, v, 0});
  t.SetPosition({world.x, world.y, t.position().z});
  Vec3 local = t.localPosition();
  t.SetLocalPosition({std::nearbyint(local.x), std::nearbyint(local.y), local.z});
  return b;
}

}  // namespace engine::ui
