// The box a pointer ray hits: centre and size in its object's local space.
#pragma once

#include "engine/core/object.h"

namespace engine::ui {

class BoxCollider : public Component {
 public:
  Vec3 center{};
  Vec3 size{0, 0, 0};

  // Whether the world point lies inside the box (edges included), looking along z.
  bool ContainsWorldPoint(Vec3 world) const;

  std::string_view TypeName() const override { return "BoxCollider"; }
};

}  // namespace engine::ui
