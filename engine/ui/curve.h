// A keyframed animation curve: each key has a time, a value and in/out tangents; between two
// keys the value follows the cubic Hermite spline of their values and tangents (an infinite
// tangent holds the left key's value). Outside the keys the curve holds the end values.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<Keyframe> keys);
  // 0 -> 1 in a straight line over 0..1 (the tweens' default).
  static Curve Linear01();
  static Curve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents: eases in and out between the two points.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  // Keys are kept in time order.
  void AddKey(Keyframe key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  bool empty() const { return keys_.empty(); }

  float Evaluate(float time) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
