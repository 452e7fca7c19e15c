// Axis-aligned boxes in world space: renderer and collider bounds.
#pragma once

#include <algorithm>

#include "engine/core/math.h"

namespace engine::world {

struct Bounds {
  Vec3 center{}, extents{};

  static Bounds FromMinMax(Vec3 mn, Vec3 mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  void Encapsulate(Vec3 p) {
    Vec3 mn = min(), mx = max();
    *this = FromMinMax({std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)},
                       {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)});
  }
  void Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
  }
  bool Contains(Vec3 p) const {
    Vec3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
  }
  // In x and y only: what the map camera sees does not depend on depth.
  bool Intersects2D(const Bounds& b) const {
    Vec3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y;
  }
  bool operator==(const Bounds&) const = default;
};

}  // namespace engine::world
