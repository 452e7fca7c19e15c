/*
 * Searches the list in order for data by name, passing over null entries and ignoring the pair's
 * second name.
 */
#include "engine/skeleton/skeleton_animation_container.h"

namespace engine::skeleton {

SkeletonDataPtr SkeletonAnimationContainer::GetSkeletonDataAsset(std::span<const std::string> pair) const {
  if (pair.size() != 2) return nullptr;
  for (const SkeletonDataPtr& d : Assets)
    if (d && d->name == pair[0]) return d;
  return nullptr;
}

}  // namespace engine::skeleton
