// Moves an object's local position along a quadratic Bezier curve (start, control point, end);
// the path of every reward flight. A factor outside 0..1 from an overshooting easing curve
// extrapolates the same formula.
#pragma once

#include "engine/ui/tween.h"

class TweenPositionBezier : public engine::ui::Tween {
 public:
  engine::Vec3 point0{}, point1{}, point2{};

  engine::Vec3 value() const { return transform().localPosition(); }
  void SetValue(engine::Vec3 v) { transform().SetLocalPosition(v); }
  engine::Vec3 PointAt(float t) const;
  // Sum of `precision` straight segments; 0 when precision is below 1.
  float GetLength(int precision) const;

  // A duration of 0 or less puts the object at the end at once and leaves the tween disabled.
  static TweenPositionBezier* Begin(engine::Object* object, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2,
                                    float duration, bool setBeginPos);
  // The duration is the path length / speed; zero speed, a zero-length path or a negative speed
  // end at once as above.
  static TweenPositionBezier* BeginWithSpeed(engine::Object* object, engine::Vec3 p0, engine::Vec3 p1,
                                             engine::Vec3 p2, float speed, bool setBeginPos, int lenPrecision);

  std::string_view TypeName() const override { return "TweenPositionBezier"; }

 protected:
  void OnUpdate(float f, bool) override { SetValue(PointAt(f)); }

 private:
  void EndAtOnce();
};
