// 2D colliders on scene objects and the queries the map's touch handling makes: a ray from
// the camera through a screen point (hits in physics order: nearest the viewer first, ties in
// the order the colliders were enabled) and point overlap. Shapes live in the collider's
// local space (offset included); its transform places, rotates and scales them.
#pragma once

#include <span>
#include <vector>

#include "engine/core/object.h"
#include "engine/world/bounds.h"

namespace engine::world {

bool PointInPolygon(Vec2 p, std::span<const Vec2> polygon);

class Collider2D : public Component {
 public:
  Vec2 offset{};
  // Whether the point (world space, z ignored) lies inside.
  bool OverlapPoint(Vec2 worldPoint) const;
  virtual Bounds bounds() const = 0;
  // The outline paths in world space (x, y): what a ray along the plane crosses.
  std::vector<std::vector<Vec2>> WorldPaths() const;

  void OnEnable() override;
  void OnDisable() override;
  uint64_t order() const { return order_; }

 protected:
  virtual bool ContainsLocal(Vec2 local) const = 0;
  // Outline paths in local space, offset included.
  virtual std::vector<std::vector<Vec2>> LocalPaths() const = 0;
  Bounds LocalBoxToWorld(Vec2 mn, Vec2 mx) const;

 private:
  friend struct ColliderList;
  uint64_t order_ = 0;
  std::size_t liveAt_ = 0;  // its place in the enabled colliders' list while enabled
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  // "centre" of the box in local space is the offset.
  Vec2 center() const { return offset; }
  void SetCenter(Vec2 c) { offset = c; }
  Bounds bounds() const override;
  std::string_view TypeName() const override { return "BoxCollider2D"; }

 protected:
  bool ContainsLocal(Vec2 local) const override;
  std::vector<std::vector<Vec2>> LocalPaths() const override;
};

class PolygonCollider2D : public Collider2D {
 public:
  int pathCount() const { return static_cast<int>(paths_.size()); }
  void SetPathCount(int n) { paths_.resize(n < 0 ? 0 : n); }
  // An index beyond the paths gives an empty path; SetPath grows the path list.
  const std::vector<Vec2>& GetPath(int index) const;
  void SetPath(int index, std::vector<Vec2> points);
  // Path 0, as the phone engine's points property.
  const std::vector<Vec2>& points() const { return GetPath(0); }
  void SetPoints(std::vector<Vec2> p) { SetPath(0, std::move(p)); }
  // Takes every path (and the offset) of a template collider.
  void CopyPathsFrom(const PolygonCollider2D& other);
  Bounds bounds() const override;
  std::string_view TypeName() const override { return "PolygonCollider2D"; }

 protected:
  bool ContainsLocal(Vec2 local) const override;
  std::vector<std::vector<Vec2>> LocalPaths() const override;

 private:
  std::vector<std::vector<Vec2>> paths_;
};

struct Ray {
  Vec3 origin, direction;
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec3 point{};
  float distance = 0;
};

class Physics2D {
 public:
  // Hits of the ray within maxDistance against enabled colliders of active objects, nearest
  // first, at most maxHits (0 = all).
  static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float maxDistance = 1e9f, int maxHits = 0);
  // A ray along the plane from origin towards direction (any length but zero), up to distance:
  // hits against enabled colliders of active objects, nearest first (an origin inside a collider
  // hits it at distance 0), ties in enable order, at most maxHits (0 = all). point is where the
  // ray enters the shape, distance is measured in world units along the ray.
  static std::vector<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance = 1e9f, int maxHits = 0);
  static std::vector<Collider2D*> OverlapPointAll(Vec2 point);
  static const std::vector<Collider2D*>& colliders();
};

}  // namespace engine::world
