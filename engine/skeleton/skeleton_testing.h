// Test helper: run frames until the player has no current action.
#pragma once

#include "engine/skeleton/skeleton_animation_player.h"

namespace engine::skeleton {

// World is engine::testing::World (or anything with StepUntil). True when the play ended.
template <class World>
bool StepToCompletion(World& world, const SkeletonAnimationPlayer& player, int maxFrames = 10000) {
  return world.StepUntil([&] { return player.isStop(); }, maxFrames);
}

}  // namespace engine::skeleton
