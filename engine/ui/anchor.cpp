/*
 * Works out a point on a rectangle in screen pixels, then moves the object to the matching world
 * position. Update checks the enabled flag and handles runOnlyOnce, whereas a direct Apply call
 * looks at neither. A container wins over useSafeArea, and the whole screen is the fallback.
 */
#include "engine/ui/anchor.h"

#include <cmath>

#include "engine/core/device.h"
#include "engine/ui/camera.h"
#include "engine/ui/widget.h"

namespace engine::ui {

void Anchor::Update() {
  if (!enabled()) return;
  Apply();
  if (runOnlyOnce) SetEnabled(false);
}

void Anchor::Apply() {
  Camera* cam = Camera::FindCameraForLayer(object().layer());
  if (!cam) return;
  float x0, y0, w, h;
  if (Widget* c = container.get()) {
    Corners k = c->worldCorners();
    Vec3 bl = cam->WorldToScreenPoint(k[0]), tr = cam->WorldToScreenPoint(k[2]);
    x0 = bl.x;
    y0 = bl.y;
    w = tr.x - bl.x;
    h = tr.y - bl.y;
  } else if (useSafeArea) {
    ScreenRect r = Screen::safeArea();
    x0 = r.x;
    y0 = r.y;
    w = r.width;
    h = r.height;
  } else {
    x0 = 0;
    y0 = 0;
    w = static_cast<float>(Screen::width());
    h = static_cast<float>(Screen::height());
  }
  float fx = 0.5f, fy = 0.5f;
  switch (side) {
    case Side::BottomLeft: fx = 0; fy = 0; break;
    case Side::Left: fx = 0; break;
    case Side::TopLeft: fx = 0; fy = 1; break;
    case Side::Top: fy = 1; break;
    case Side::TopRight: fx = 1; fy = 1; break;
    case Side::Right: fx = 1; break;
    case Side::BottomRight: fx = 1; fy = 0; break;
    case Side::Bottom: fy = 0; break;
    case Side::Center: break;
  }
  // Rounding lands on a whole pixel. With x0 0, w 1920, Side::Right, pixelOffset.x -10 and
  // relativeOffset.x -0.1, sx is 1920 - 10 - 192 = 1718.
  float sx = std::round(x0 + w * fx + pixelOffset.x + relativeOffset.x * w);
  float sy = std::round(y0 + h * fy + pixelOffset.y + relativeOffset.y * h);
  Vec3 world = cam->ScreenToWorldPoint({sx, sy, 0});
  Vec3 now = transform().position();
  // The conversion returned the camera's z, so the object's own depth is put back.
  world.z = now.z;
  if (!(world == now)) transform().SetPosition(world);
}

}  // namespace engine::ui
