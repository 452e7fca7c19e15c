// The component registry effect and flight-icon templates are built with: the UI components
// plus the particle systems and world sprites that effect templates carry.
#pragma once

#include "engine/assets/component_registry.h"

const engine::assets::ComponentRegistry& FxComponentRegistry();
