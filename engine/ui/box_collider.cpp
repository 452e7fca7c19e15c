/*
 * Tests the point in local space, so the box follows its object's transform; negative sizes count
 * as positive.
 */
#include "engine/ui/box_collider.h"

#include <cmath>

namespace engine::ui {

bool BoxCollider::ContainsWorldPoint(Vec3 world) const {
  Vec3 local = transform().InverseTransformPoint(world);
  return std::fabs(local.x - center.x) <= std::fabs(size.x) * 0.5f &&
         std::fabs(local.y - center.y) <= std::fabs(size.y) * 0.5f;
}

}  // namespace engine::ui
