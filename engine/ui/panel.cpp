/*
 * Keeps the list of enabled panels and works out each one's clip region in its local pixels.
 * finalClipRegion is the base for the point tests, the world corners and the constraining; world
 * points are brought into panel space first, so the region follows the panel's transform. Panels
 * join the shared list in OnEnable and leave it in OnDisable, and the lookups of active panels
 * filter and sort a copy.
 */
#include "engine/ui/panel.h"

#include <algorithm>

#include "engine/core/reset.h"
#include "engine/ui/camera.h"
#include "engine/ui/root.h"
#include "engine/ui/scroll_view.h"
#include "engine/core/device.h"
#include "engine/ui/widget.h"

namespace engine::ui {
namespace {
std::vector<Panel*>& Panels() {
  static std::vector<Panel*> panels;
  // Evaluated once, on the first call, so a single hook empties the list on reset.
  static bool hooked = (AddResetHook([] { panels.clear(); }), true);
  (void)hooked;
  return panels;
}
}  // namespace

float Panel::finalAlpha() const { return alpha_ * ParentAlpha(object()); }

void Panel::SetBaseClipRegion(Vec4 r) { baseClipRegion_ = r; }

void Panel::SetClipOffset(Vec2 offset) {
  if (offset == clipOffset_) return;
  clipOffset_ = offset;
  // The offset is stored before the callbacks run, so listeners that read finalClipRegion get the
  // new region.
  onClipMove(this);
}

// The offset moves the centre and leaves the size: base {0, 0, 300, 200} with offset {10, -20}
// spans x from -140 to 160 and y from -120 to 80.
Vec4 Panel::finalClipRegion() const {
  if (clipping != Clipping::None)
    return {baseClipRegion_.x + clipOffset_.x, baseClipRegion_.y + clipOffset_.y, baseClipRegion_.z,
            baseClipRegion_.w};
  // The screen rectangle seen from the panel.
  if (Camera* cam = Camera::FindCameraForLayer(object().layer())) {
    Vec3 bl = transform().InverseTransformPoint(cam->ScreenToWorldPoint({0, 0, 0}));
    Vec3 tr = transform().InverseTransformPoint(
        cam->ScreenToWorldPoint({static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), 0}));
    return {(bl.x + tr.x) * 0.5f, (bl.y + tr.y) * 0.5f, tr.x - bl.x, tr.y - bl.y};
  }
  // With no camera for the layer, the screen is taken as centred on the panel's origin.
  Vec2 size = GetViewSize();
  return {0, 0, size.x, size.y};
}

Vec2 Panel::GetViewSize() const {
  if (clipping != Clipping::None) return {baseClipRegion_.z, baseClipRegion_.w};
  float adj = Root::GetPixelSizeAdjustment(&object());
  return {Screen::width() * adj, Screen::height() * adj};
}

bool Panel::IsVisible(Vec3 world) const {
  if (clipping != Clipping::SoftClip) return true;
  Vec3 p = transform().InverseTransformPoint(world);
  Vec4 r = finalClipRegion();
  return p.x >= r.x - r.z * 0.5f && p.x <= r.x + r.z * 0.5f && p.y >= r.y - r.w * 0.5f &&
         p.y <= r.y + r.w * 0.5f;
}

bool Panel::IsVisibleThroughParents(Vec3 world) const {
  for (const Panel* p = this; p;) {
    if (!p->IsVisible(world)) return false;
    const Object* up = p->object().parent();
    // The search starts at the parent: from the panel's own object Find would return this panel
    // again and the loop would not end.
    p = up ? Panel::Find(up) : nullptr;
  }
  return true;
}

Corners Panel::worldCorners() const {
  Vec4 r = finalClipRegion();
  float l = r.x - r.z * 0.5f, b = r.y - r.w * 0.5f, rt = r.x + r.z * 0.5f, t = r.y + r.w * 0.5f;
  return {transform().TransformPoint({l, b, 0}), transform().TransformPoint({l, t, 0}),
          transform().TransformPoint({rt, t, 0}), transform().TransformPoint({rt, b, 0})};
}

Vec3 Panel::CalculateConstrainOffset(Vec2 min, Vec2 max) const {
  Vec4 cr = finalClipRegion();
  float ox = cr.z * 0.5f, oy = cr.w * 0.5f;
  Vec2 minArea{cr.x - ox, cr.y - oy}, maxArea{cr.x + ox, cr.y + oy};
  // With the default region and softness of 4, the area left is -146 to 146 across and -96 to 96
  // up.
  if (clipping == Clipping::SoftClip) {
    minArea.x += clipSoftness.x;
    minArea.y += clipSoftness.y;
    maxArea.x -= clipSoftness.x;
    maxArea.y -= clipSoftness.y;
  }
  Vec2 o = ConstrainRect(min, max, minArea, maxArea);
  return {o.x, o.y, 0};
}

bool Panel::ConstrainTargetToBounds(Transform& target, bool immediate) {
  Bounds b = CalculateRelativeWidgetBounds(transform(), target);
  Vec3 offset = CalculateConstrainOffset(b.min.xy(), b.max.xy());
  if (offset.x * offset.x + offset.y * offset.y <= 0) return false;
  // The offset is in panel space; move the target by it as seen from its parent.
  Vec3 worldDelta = transform().TransformVector(offset);
  Vec3 world = target.position() + worldDelta;
  if (immediate) {
    target.SetPosition(world);
  } else {
    Transform* parent = target.parent();
    // The spring is given a position relative to the parent; without a parent, world and local are
    // the same.
    Vec3 local = parent ? parent->InverseTransformPoint(world) : world;
    SpringPosition::Begin(&target.object(), local, 13);
  }
  return true;
}

void Panel::OnEnable() { Panels().push_back(this); }
void Panel::OnDisable() { std::erase(Panels(), this); }

std::vector<Panel*> Panel::ActivePanels() {
  std::vector<Panel*> out;
  for (Panel* p : Panels())
    if (p->isActiveAndEnabled()) out.push_back(p);
  // Equal depths keep the list's order, which is the order of enabling: a panel disabled and
  // enabled again goes behind its equals.
  std::stable_sort(out.begin(), out.end(), [](Panel* a, Panel* b) { return a->depth() < b->depth(); });
  return out;
}

std::vector<Panel*> Panel::ActivePanelsOfLayer(int layer) {
  std::vector<Panel*> out;
  for (Panel* p : ActivePanels())
    if (p->object().layer() == layer) out.push_back(p);
  return out;
}

Panel* Panel::Find(const Object* object) { return object ? object->GetComponentInParent<Panel>() : nullptr; }

}  // namespace engine::ui
