/*
 * Evaluates the quadratic curve by nested linear interpolation and turns a speed into a duration
 * through a polyline length; both start methods share one ending for paths that take no time.
 */
#include "src/ui/fx/tween_position_bezier.h"

using engine::Vec3;

// With points 0, 10 and 10 on one axis, t = 0.5 gives a = 5, c = 10 and the result 7.5.
Vec3 TweenPositionBezier::PointAt(float t) const {
  const Vec3 a = point0 + (point1 - point0) * t;
  const Vec3 c = point1 + (point2 - point1) * t;
  return a + (c - a) * t;
}

float TweenPositionBezier::GetLength(int precision) const {
  if (precision < 1) return 0;
  float length = 0;
  Vec3 last = PointAt(0);
  for (int i = 1; i <= precision; ++i) {
    const Vec3 p = PointAt(static_cast<float>(i) / static_cast<float>(precision));
    length += Vec3::Distance(last, p);
    last = p;
  }
  return length;
}

// Sampling at 1 places the object before the tween stops, so a wait that sees it disabled finds it
// at the end.
void TweenPositionBezier::EndAtOnce() {
  Sample(1, true);
  SetEnabled(false);
}

TweenPositionBezier* TweenPositionBezier::Begin(engine::Object* object, Vec3 p0, Vec3 p1, Vec3 p2, float duration,
                                                bool setBeginPos) {
  auto* tw = engine::ui::BeginTween<TweenPositionBezier>(object, duration);
  if (!tw) return nullptr;
  tw->point0 = p0, tw->point1 = p1, tw->point2 = p2;
  if (setBeginPos) tw->SetValue(p0);
  if (duration <= 0) tw->EndAtOnce();
  return tw;
}

TweenPositionBezier* TweenPositionBezier::BeginWithSpeed(engine::Object* object, Vec3 p0, Vec3 p1, Vec3 p2,
                                                         float speed, bool setBeginPos, int lenPrecision) {
  auto* tw = engine::ui::BeginTween<TweenPositionBezier>(object, 0);
  if (!tw) return nullptr;
  tw->point0 = p0, tw->point1 = p1, tw->point2 = p2;
  if (setBeginPos) tw->SetValue(p0);
  // The length needs the three points set above; length 300 at speed 600 gives 0.5 s.
  if (speed != 0) tw->duration = tw->GetLength(lenPrecision) / speed;
  if (tw->duration <= 0) tw->EndAtOnce();
  return tw;
}
