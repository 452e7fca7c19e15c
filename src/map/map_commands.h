// The console's town commands: the map text, one cell, fingers on cells, the camera, items.
#pragma once

#include <map>
#include <string>

namespace engine::console {
class Console;
}

void RegisterMapCommands(engine::console::Console& console);

// The held counts `rememberitems NAME` kept (coins, gems and every item the player has a record
// of, by item id), or null when nothing was kept under NAME.
const std::map<int, int>* RememberedItems(const std::string& name);
