// The base of everything the toolkit draws: a rectangle of whole virtual pixels around a pivot,
// a depth inside its panel and a colour whose alpha multiplies through every parent widget and
// panel (the drawing colour).
#pragma once

#include <memory>
#include <string>

#include "engine/assets/material.h"
#include "engine/core/object.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class Panel;
class BoxCollider;

class Widget : public Component {
 public:
  Widget();

  int width() const { return width_; }
  int height() const { return height_; }
  void SetWidth(int w);
  void SetHeight(int h);
  void SetDimensions(int w, int h);
  Vec2 localSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

  Pivot pivot() const { return pivot_; }
  Vec2 pivotOffset() const { return PivotOffset(pivot_); }
  // Changes the pivot keeping the rectangle where it is on screen (moves the transform).
  void SetPivot(Pivot pivot);
  // Changes the pivot only; the rectangle moves around the transform.
  void SetRawPivot(Pivot pivot);

  int depth() const { return depth_; }
  void SetDepth(int d);
  // Depth the hit test sorts by: the widget depth plus its panel's depth * 1000.
  int raycastDepth() const;

  Color color() const { return color_; }
  void SetColor(Color c);

  // The material the widget is drawn with (none: its atlas's). A material set here may be shared
  // with other widgets; MaterialInstance gives this widget a copy of its own on first use (none
  // without a material), so animating it changes this widget alone.
  const assets::MaterialPtr& material() const { return material_.get(); }
  void SetMaterial(assets::MaterialPtr m) { material_.Set(std::move(m)); }
  assets::Material* MaterialInstance() { return material_.Instance(); }
  float alpha() const { return color_.a; }
  void SetAlpha(float a);
  // Own alpha times the alpha of every parent widget and panel.
  float finalAlpha() const;
  // The colour with the final alpha.
  Color drawingColor() const;
  // Visible: enabled, active, final alpha above 0.001 and inside every clipping panel above.
  bool isVisible() const;

  // Corners (bottom-left, top-left, top-right, bottom-right) in local and world space.
  Corners localCorners() const;
  Corners worldCorners() const;
  // Offsets of the rectangle's edges from the pivot point, local pixels: (left, bottom, right, top).
  Vec4 drawingDimensions() const;
  Vec3 localCenter() const;
  // Local-space bounds, optionally relative to another transform.
  Bounds CalculateBounds(const Transform* relativeTo = nullptr) const;
  // The world point inside this widget's rectangle, edges included.
  bool ContainsWorldPoint(Vec3 world) const;

  // The collider on this object follows the rectangle when set.
  bool autoResizeBoxCollider = false;
  void ResizeCollider();
  // Gives the object a click area that follows the rectangle, unless it has a collider already.
  void EnsureCollider();

  // Nearest panel on this object or above.
  Panel* panel() const;

  // Bumped by every change that alters what is drawn; the dump and caches read it.
  void MarkAsChanged() { ++changeCount_; }
  unsigned changeCount() const { return changeCount_; }

  // Some widgets size themselves from their content (labels, pixel-perfect sprites).
  virtual void MakePixelPerfect();

  void OnEnable() override { ResizeCollider(); }
  std::string_view TypeName() const override { return "Widget"; }

 protected:
  virtual void OnDimensionsChanged() {}
  int width_ = 100;
  int height_ = 100;
  int minWidth_ = 2;
  int minHeight_ = 2;

 private:
  Pivot pivot_ = Pivot::Center;
  int depth_ = 0;
  Color color_ = Color::White();
  unsigned changeCount_ = 0;
  assets::MaterialSlot material_;
};

// Alpha of the nearest widget or panel strictly above object (through its own chain); 1 for none.
float ParentAlpha(const Object& object);

// Bounds of every widget under content (itself included), in relativeTo's local space; inactive
// widgets count only with considerInactive. Empty bounds (all zero) when there is none.
Bounds CalculateRelativeWidgetBounds(const Transform& relativeTo, const Transform& content,
                                     bool considerInactive = false);
Bounds CalculateRelativeWidgetBounds(const Transform& transform);
// The same in world space.
Bounds CalculateAbsoluteWidgetBounds(const Transform& content);

}  // namespace engine::ui
