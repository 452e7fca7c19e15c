// Template names of this room's components.
#pragma once

#include "engine/assets/component_registry.h"

namespace engine::fx {

// "ParticleSystem".
void RegisterComponents(assets::ComponentRegistry& registry);

}  // namespace engine::fx
