#include "engine/world/physics2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reset.h"

namespace engine::world {

// The enabled colliders in the order they were enabled. A collider switched off leaves a hole
// at its place (each knows it), so a town switching thousands off does not shift the list each
// time; holes are closed, in order, once they are half the list and before the list is handed out.
struct ColliderList {
  std::vector<Collider2D*> live;  // null where a collider was switched off
  std::size_t holes = 0;
  uint64_t next = 1;

  void Add(Collider2D* c) {
    c->order_ = next++;
    c->liveAt_ = live.size();
    live.push_back(c);
  }
  void Remove(Collider2D* c) {
    if (c->liveAt_ < live.size() && live[c->liveAt_] == c) {
      live[c->liveAt_] = nullptr;
      ++holes;
      if (holes * 2 > live.size()) Close();
    } else {
      std::erase(live, c);  // not where it was put (the list was reset since): nothing or a search
    }
  }
  void Close() {
    if (holes == 0) return;
    std::size_t kept = 0;
    for (Collider2D* c : live)
      if (c) {
        c->liveAt_ = kept;
        live[kept++] = c;
      }
    live.resize(kept);
    holes = 0;
  }
};

namespace {

ColliderList& R() {
  static ColliderList r;
  static bool hooked = [] { AddResetHook([] { r = ColliderList{}; }); return true; }();
  (void)hooked;
  return r;
}

const std::vector<Vec2> kNoPath;

}  // namespace

bool PointInPolygon(Vec2 p, std::span<const Vec2> poly) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

void Collider2D::OnEnable() { R().Add(this); }

void Collider2D::OnDisable() { R().Remove(this); }

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  Vec3 local = transform().InverseTransformPoint({worldPoint.x, worldPoint.y, transform().position().z});
  return ContainsLocal(local.xy() - offset);
}

Bounds Collider2D::LocalBoxToWorld(Vec2 mn, Vec2 mx) const {
  const Vec2 corners[4] = {mn, {mx.x, mn.y}, mx, {mn.x, mx.y}};
  Bounds b{transform().TransformPoint(corners[0]), {}};
  for (const Vec2& c : corners) b.Encapsulate(transform().TransformPoint(c));
  return b;
}

std::vector<std::vector<Vec2>> Collider2D::WorldPaths() const {
  auto paths = LocalPaths();
  for (auto& path : paths)
    for (Vec2& q : path) q = transform().TransformPoint(q).xy();
  return paths;
}

std::vector<std::vector<Vec2>> BoxCollider2D::LocalPaths() const {
  const Vec2 mn = offset - size * 0.5f, mx = offset + size * 0.5f;
  return {{mn, {mx.x, mn.y}, mx, {mn.x, mx.y}}};
}

bool BoxCollider2D::ContainsLocal(Vec2 p) const {
  return std::abs(p.x) <= size.x * 0.5f && std::abs(p.y) <= size.y * 0.5f;
}

Bounds BoxCollider2D::bounds() const {
  return LocalBoxToWorld(offset - size * 0.5f, offset + size * 0.5f);
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
  return index >= 0 && index < pathCount() ? paths_[index] : kNoPath;
}

void PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
  if (index < 0) return;
  if (index >= pathCount()) paths_.resize(index + 1);
  paths_[index] = std::move(points);
}

void PolygonCollider2D::CopyPathsFrom(const PolygonCollider2D& other) {
  paths_ = other.paths_;
  offset = other.offset;
}

bool PolygonCollider2D::ContainsLocal(Vec2 p) const {
  // Paths combine even-odd, so an inner path cuts a hole.
  bool inside = false;
  for (const auto& path : paths_)
    if (path.size() >= 3 && PointInPolygon(p, path)) inside = !inside;
  return inside;
}

std::vector<std::vector<Vec2>> PolygonCollider2D::LocalPaths() const {
  auto paths = paths_;
  for (auto& path : paths)
    for (Vec2& q : path) q += offset;
  return paths;
}

Bounds PolygonCollider2D::bounds() const {
  bool any = false;
  Vec2 mn{}, mx{};
  for (const auto& path : paths_)
    for (Vec2 q : path) {
      if (!any) mn = mx = q, any = true;
      mn = {std::min(mn.x, q.x), std::min(mn.y, q.y)};
      mx = {std::max(mx.x, q.x), std::max(mx.y, q.y)};
    }
  return LocalBoxToWorld(mn + offset, mx + offset);
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float maxDistance, int maxHits) {
  std::vector<std::pair<uint64_t, RaycastHit2D>> hits;
  for (Collider2D* c : R().live) {
    if (!c || !c->object().activeInHierarchy()) continue;
    // A 2D collider lies in the plane z = its object's world z.
    float z = c->transform().position().z;
    float t = 0;
    if (ray.direction.z != 0) t = (z - ray.origin.z) / ray.direction.z;
    else if (ray.origin.z != z) continue;
    if (t < 0 || t > maxDistance) continue;
    Vec3 p = ray.GetPoint(t);
    if (c->OverlapPoint(p.xy())) hits.push_back({c->order(), {c, p, t}});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
    return a.second.distance != b.second.distance ? a.second.distance < b.second.distance : a.first < b.first;
  });
  std::vector<RaycastHit2D> out;
  for (auto& h : hits) {
    if (maxHits > 0 && static_cast<int>(out.size()) >= maxHits) break;
    out.push_back(h.second);
  }
  return out;
}

namespace {

// Distance along the unit ray o + d*t (0 <= t <= maxT) to its first crossing of segment ab, or
// a negative value when it does not cross.
float CrossSegment(Vec2 o, Vec2 d, float maxT, Vec2 a, Vec2 b) {
  const Vec2 e = b - a, w = a - o;
  const float denom = d.x * e.y - d.y * e.x;
  if (denom == 0) return -1;  // parallel: the neighbouring edges report any touch
  const float t = (w.x * e.y - w.y * e.x) / denom;
  const float u = (w.x * d.y - w.y * d.x) / denom;
  return t >= 0 && t <= maxT && u >= 0 && u <= 1 ? t : -1;
}

// Where the ray first meets the collider: 0 when it starts inside, else the nearest edge
// crossing (with even-odd paths any crossing from outside enters the shape).
float EntryDistance(const Collider2D& c, Vec2 o, Vec2 d, float maxT) {
  if (c.OverlapPoint(o)) return 0;
  float best = -1;
  for (const auto& path : c.WorldPaths()) {
    if (path.size() < 2) continue;
    for (size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
      const float t = CrossSegment(o, d, maxT, path[j], path[i]);
      if (t >= 0 && (best < 0 || t < best)) best = t;
    }
  }
  return best;
}

}  // namespace

std::vector<RaycastHit2D> Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int maxHits) {
  const float len = direction.Length();
  if (len == 0 || !(distance >= 0)) return {};
  const Vec2 d = direction / len;
  std::vector<std::pair<uint64_t, RaycastHit2D>> hits;
  for (Collider2D* c : R().live) {
    if (!c || !c->object().activeInHierarchy()) continue;
    const float t = EntryDistance(*c, origin, d, distance);
    if (t < 0) continue;
    const Vec2 p = origin + d * t;
    hits.push_back({c->order(), {c, {p.x, p.y, 0}, t}});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
    return a.second.distance != b.second.distance ? a.second.distance < b.second.distance : a.first < b.first;
  });
  std::vector<RaycastHit2D> out;
  for (auto& h : hits) {
    if (maxHits > 0 && static_cast<int>(out.size()) >= maxHits) break;
    out.push_back(h.second);
  }
  return out;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point) {
  std::vector<Collider2D*> out;
  for (Collider2D* c : R().live)
    if (c && c->object().activeInHierarchy() && c->OverlapPoint(point)) out.push_back(c);
  return out;
}

const std::vector<Collider2D*>& Physics2D::colliders() {
  R().Close();
  return R().live;
}

}  // namespace engine::world
