// Console commands of the buildings: `speedup X Y` pays the diamonds a counting-down building's
// speed-up offer asks, as its bubble's button does.
#pragma once

namespace engine::console {
class Console;
}

void RegisterBuildingCommands(engine::console::Console& console);
