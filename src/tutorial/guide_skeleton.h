// The tutorial's characters and demonstrations as skeleton animations: the data named by a row
// (from the tutorial's bundle) is set on a view object and played with the skeleton player.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/skeleton/skeleton_animation_player.h"

namespace GuideSkeleton {

// The skeleton data of that name, loaded once from the tutorial's bundle; null when it ships none.
engine::skeleton::SkeletonDataPtr Data(const std::string& name);
// Sets the data pair[0] on the object (adding its skeleton and player when missing), re-initialises
// it and plays pair[1] count times (0: for ever), from its start, skin "default", breakable.
// `done` runs when the animation completed count times. Returns the player, or null when the
// pair does not hold two names or the data or the animation is missing (nothing is played then).
engine::skeleton::SkeletonAnimationPlayer* Play(engine::Object* go, const std::vector<std::string>& pair, int count,
                                                std::function<void()> done = nullptr);
// Mirrors the object's skeleton horizontally (or not).
void SetFlip(engine::Object* go, bool flip);
// Stops what the object's player plays.
void Stop(engine::Object* go);

}  // namespace GuideSkeleton
