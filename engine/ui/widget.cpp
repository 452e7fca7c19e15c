/*
 * Keeps a rectangle around a pivot with its depth and colour, and answers geometry, visibility and
 * bounds queries from them. Local geometry comes from drawingDimensions; world corners are those
 * local corners put through the transform, and they feed visibility, pivot moves and bounds. The
 * size, pivot, depth and colour setters return early on an unchanged value and otherwise raise the
 * change count. Fades are worked out on demand by walking up the parents.
 */
#include "engine/ui/widget.h"

#include <cmath>

#include "engine/ui/box_collider.h"
#include "engine/ui/panel.h"

namespace engine::ui {

Widget::Widget() = default;

void Widget::SetWidth(int w) { SetDimensions(w, height_); }
void Widget::SetHeight(int h) { SetDimensions(width_, h); }

void Widget::SetDimensions(int w, int h) {
  // Clamping comes before the comparison: with the minimum of 2, SetWidth(0) on a widget already 2
  // wide is no change.
  w = w < minWidth_ ? minWidth_ : w;
  h = h < minHeight_ ? minHeight_ : h;
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  OnDimensionsChanged();
  ResizeCollider();
  MarkAsChanged();
}

void Widget::SetRawPivot(Pivot p) {
  if (p == pivot_) return;
  pivot_ = p;
  ResizeCollider();
  MarkAsChanged();
}

void Widget::SetPivot(Pivot p) {
  if (p == pivot_) return;
  // The transform takes up the shift of the bottom-left corner. At width 100, unrotated and
  // unscaled, a pivot offset going from 0.5 to 0 moves that corner from x -50 to 0, so the
  // transform moves by -50.
  Vec3 before = worldCorners()[0];
  SetRawPivot(p);
  Vec3 after = worldCorners()[0];
  transform().SetPosition(transform().position() + (before - after));
}

void Widget::SetDepth(int d) {
  if (d == depth_) return;
  depth_ = d;
  MarkAsChanged();
}

int Widget::raycastDepth() const {
  Panel* p = panel();
  // Widget depth 5 in a panel of depth 2 gives 2005. Panels sort as blocks only while their
  // widgets' depths span less than 1000.
  return p ? depth_ + p->depth() * 1000 : depth_;
}

void Widget::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  MarkAsChanged();
}

void Widget::SetAlpha(float a) {
  Color c = color_;
  c.a = a;
  SetColor(c);
}

float ParentAlpha(const Object& object) {
  for (const Object* o = object.parent(); o; o = o->parent()) {
    // A widget's finalAlpha already includes the alphas above it, so the walk must stop here or
    // they would be multiplied twice.
    if (auto* w = o->GetComponent<Widget>()) return w->finalAlpha();
    if (auto* p = o->GetComponent<Panel>()) return p->finalAlpha();
  }
  return 1;
}

float Widget::finalAlpha() const {
  // A panel on the widget's own object fades it too.
  if (auto* p = object().GetComponent<Panel>()) return color_.a * p->finalAlpha();
  return color_.a * ParentAlpha(object());
}

Color Widget::drawingColor() const {
  Color c = color_;
  c.a = finalAlpha();
  return c;
}

bool Widget::isVisible() const {
  if (!isActiveAndEnabled() || finalAlpha() < 0.001f) return false;
  Panel* p = panel();
  if (!p) return true;
  if (!p->enabled()) return false;
  // Visible when any part of the rectangle is inside the clip regions: test the centre and corners.
  Corners c = worldCorners();
  // Corners 0 and 2 are opposite, so their midpoint is the centre under rotation too.
  Vec3 centre = (c[0] + c[2]) * 0.5f;
  if (p->IsVisibleThroughParents(centre)) return true;
  for (auto& v : c)
    if (p->IsVisibleThroughParents(v)) return true;
  return false;
}

Vec4 Widget::drawingDimensions() const {
  Vec2 po = pivotOffset();
  // A 100 by 40 widget with pivot offset (0.5, 0.5) gives (-50, -20, 50, 20); with offset (0, 0)
  // it gives (0, 0, 100, 40).
  float left = -po.x * width_, bottom = -po.y * height_;
  return {left, bottom, left + width_, bottom + height_};
}

Corners Widget::localCorners() const {
  Vec4 d = drawingDimensions();
  return {Vec3{d.x, d.y, 0}, Vec3{d.x, d.w, 0}, Vec3{d.z, d.w, 0}, Vec3{d.z, d.y, 0}};
}

Corners Widget::worldCorners() const {
  Corners c = localCorners();
  for (auto& v : c) v = transform().TransformPoint(v);
  return c;
}

Vec3 Widget::localCenter() const {
  Vec4 d = drawingDimensions();
  return {(d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, 0};
}

Bounds Widget::CalculateBounds(const Transform* relativeTo) const {
  Bounds b;
  if (!relativeTo) {
    for (auto& v : localCorners()) b.Encapsulate(v);
    return b;
  }
  Mat4 toRel = relativeTo->worldToLocal();
  for (auto& v : worldCorners()) b.Encapsulate(toRel.MultiplyPoint(v));
  return b;
}

bool Widget::ContainsWorldPoint(Vec3 world) const {
  // Testing in local space keeps the answer exact for a rotated widget; z is ignored.
  Vec3 p = transform().InverseTransformPoint(world);
  Vec4 d = drawingDimensions();
  return p.x >= d.x && p.x <= d.z && p.y >= d.y && p.y <= d.w;
}

void Widget::ResizeCollider() {
  if (!autoResizeBoxCollider) return;
  auto* box = GetComponent<BoxCollider>();
  if (!box) return;
  Vec3 c = localCenter();
  box->center = {c.x, c.y, box->center.z};
  box->size = {static_cast<float>(width_), static_cast<float>(height_), box->size.z};
}

void Widget::EnsureCollider() {
  if (GetComponent<BoxCollider>()) return;
  object().AddComponent<BoxCollider>();
  // ResizeCollider needs both the collider and this flag, so it comes last.
  autoResizeBoxCollider = true;
  ResizeCollider();
}

Panel* Widget::panel() const { return Panel::Find(&object()); }

void Widget::MakePixelPerfect() {
  Vec3 p = transform().localPosition();
  p = {std::round(p.x), std::round(p.y), std::round(p.z)};
  transform().SetLocalPosition(p);
}

namespace {
void CollectBounds(const Object& o, const Mat4& toRel, bool considerInactive, bool isContent, Bounds& b) {
  // An inactive object drops its whole branch, while a disabled widget below drops only itself and
  // its children still count.
  if (!considerInactive && !o.activeInHierarchy()) return;
  (void)isContent;
  for (auto* w : o.GetComponents<Widget>()) {
    if (!considerInactive && !w->enabled()) continue;
    for (auto& v : w->worldCorners()) b.Encapsulate(toRel.MultiplyPoint(v));
  }
  for (auto& child : o.children())
    if (!child->destroying()) CollectBounds(*child, toRel, considerInactive, false, b);
}
}  // namespace

Bounds CalculateRelativeWidgetBounds(const Transform& relativeTo, const Transform& content, bool considerInactive) {
  Bounds b;
  CollectBounds(content.object(), relativeTo.worldToLocal(), considerInactive, true, b);
  if (b.empty) return Bounds{{0, 0, 0}, {0, 0, 0}, true};
  return b;
}

Bounds CalculateRelativeWidgetBounds(const Transform& t) { return CalculateRelativeWidgetBounds(t, t); }

Bounds CalculateAbsoluteWidgetBounds(const Transform& content) {
  Bounds b;
  Mat4 identity;
  CollectBounds(content.object(), identity, false, true, b);
  if (b.empty) return Bounds{{0, 0, 0}, {0, 0, 0}, true};
  return b;
}

}  // namespace engine::ui
