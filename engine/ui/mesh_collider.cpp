/*
 * Stores a triangle mesh and tests points against it; a world point is first converted to the
 * object's local space, and its z is then ignored.
 */
#include "engine/ui/mesh_collider.h"

#include <cmath>

namespace engine::ui {

void MeshCollider::SetMesh(std::vector<Vec3> verts, std::vector<int> tris) {
  vertices = std::move(verts);
  indices = std::move(tris);
}

bool MeshCollider::ContainsWorldPoint(Vec3 world) const {
  Vec3 local = transform().InverseTransformPoint(world);
  return ContainsLocalPoint(local.x, local.y);
}

bool MeshCollider::ContainsLocalPoint(float x, float y) const {
  const int n = static_cast<int>(vertices.size());
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
    // A triangle that names a missing vertex is skipped, which keeps the reads below within the
    // array.
    if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
    const Vec3 &a = vertices[ia], &b = vertices[ib], &c = vertices[ic];
    const double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    if (std::fabs(area) < 1e-9) continue;
    const double d1 = (double(b.x) - a.x) * (double(y) - a.y) - (double(b.y) - a.y) * (double(x) - a.x);
    const double d2 = (double(c.x) - b.x) * (double(y) - b.y) - (double(c.y) - b.y) * (double(x) - b.x);
    const double d3 = (double(a.x) - c.x) * (double(y) - c.y) - (double(a.y) - c.y) * (double(x) - c.x);
    // Each d tells on which side of one edge the point lies; mixed signs mean outside. Zero counts
    // for neither, so points on an edge hit, and either winding works.
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

}  // namespace engine::ui
