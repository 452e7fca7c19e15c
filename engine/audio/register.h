// Template names of this room's components.
#pragma once

#include "engine/assets/component_registry.h"

namespace engine::audio {

// "AudioSource" (clip: a name, or {"name", "length"}), "AmbientLoop".
void RegisterComponents(assets::ComponentRegistry& registry);

}  // namespace engine::audio
