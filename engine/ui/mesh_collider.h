// A UI collider made of a triangle mesh: a point hits it when it lies inside one of its
// triangles seen along z (triangles seen edge-on count for nothing). A frame with a hole takes
// the taps around the hole and lets those inside pass.
#pragma once

#include <vector>

#include "engine/core/object.h"

namespace engine::ui {

class MeshCollider : public Component {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle

  void SetMesh(std::vector<Vec3> verts, std::vector<int> tris);
  bool ContainsWorldPoint(Vec3 world) const;
  bool ContainsLocalPoint(float x, float y) const;

  std::string_view TypeName() const override { return "MeshCollider"; }
};

}  // namespace engine::ui
