// The component registry with this room's widgets added to the toolkit's and the window
// framework's components (registered once, on first use).
#pragma once

#include "engine/assets/component_registry.h"

const engine::assets::ComponentRegistry& WidgetComponentRegistry();
void RegisterWidgetComponents(engine::assets::ComponentRegistry& registry);
