// The component registry window templates are made with: the engine's UI toolkit and this
// room's window, dialog, tip and list components (registered once, on first use).
#pragma once

#include "engine/assets/component_registry.h"

const engine::assets::ComponentRegistry& UiComponentRegistry();
// Adds this room's components to a registry (the app's start-up, tools).
void RegisterUiComponents(engine::assets::ComponentRegistry& registry);
// The list components alone (part of RegisterUiComponents).
void RegisterListComponents(engine::assets::ComponentRegistry& registry);
// The tip components alone (part of RegisterUiComponents).
void RegisterTipComponents(engine::assets::ComponentRegistry& registry);
