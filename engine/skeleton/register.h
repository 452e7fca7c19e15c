// Template names of this room's components.
#pragma once

#include "engine/assets/component_registry.h"

namespace engine::skeleton {

// "SkeletonAnimation" (skeletonDataAsset: the name of data in SkeletonDataAssets;
// AnimationName loops that animation), "SkeletonAnimationPlayer", "SkeletonAnimationContainer"
// (Assets: names of data in SkeletonDataAssets).
void RegisterComponents(assets::ComponentRegistry& registry);

}  // namespace engine::skeleton
