// The console's town commands: the map text, one cell, fingers on cells, the camera, items.
#pragma once

#include <map>
#include <string>

#include "engine/core/math.h"

namespace engine::console {
class Console;
struct Result;
}  // namespace engine::console

void RegisterMapCommands(engine::console::Console& console);

// The held counts `rememberitems NAME` kept (coins, gems and every item the player has a record
// of, by item id), or null when nothing was kept under NAME.
const std::map<int, int>* RememberedItems(const std::string& name);

// A finger down on the town at a screen point and up a frame later, as `tapcell` taps; the result
// prints what the map noted. It fails without a town map or its touch camera.
engine::console::Result TapTownAt(engine::Vec2 screen);
