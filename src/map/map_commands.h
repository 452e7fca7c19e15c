// The console's town commands: the map text, one cell, fingers on cells, the camera, items.
#pragma once

namespace engine::console {
class Console;
}

void RegisterMapCommands(engine::console::Console& console);
