// Loads a small world scene from a folder of content: a sprite collection (sprites.json),
// skeleton data (npc_SkeletonData.asset), a particle effect (sparkle.particle) and the
// template town.prefab, and attaches the effect to the template's "Fountain". The console
// and tests show it with `map` and drive it with `tapworld`.
#pragma once

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/result.h"
#include "engine/core/object.h"

namespace engine::world {

// The registry of every world, skeleton, audio and effect component.
const assets::ComponentRegistry& WorldComponentRegistry();

// The scene's root ("Town"), or an error naming the file that could not be read or used.
assets::Result<Object*> LoadWorldSample(const std::string& folder);

}  // namespace engine::world
