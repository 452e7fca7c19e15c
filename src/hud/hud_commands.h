// Console commands of the main screen: what a player reaches by a long press on an item cell.
#pragma once

namespace engine::console {
class Console;
}

void RegisterHudCommands(engine::console::Console& console);
