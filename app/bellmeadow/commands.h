// The console commands of the engine rooms: UI touch and screen, world touch and map, sounds.
#pragma once

#include "engine/console/console.h"

namespace bellmeadow {

// Registers every engine component type with the template registry (once per process).
void RegisterEngineComponents();
// Adds tap/press/release/drag/type/expect/gone/screen and map/tapworld/dragworld/pinch/sounds.
void RegisterEngineCommands(engine::console::Console& console);

}  // namespace bellmeadow
