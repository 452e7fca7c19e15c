// The farming room's place in the program: its two data proxies in their session slots, the
// player data's crop question, the map's controllers of fields, crops and trees, its windows.
#pragma once

namespace engine::console {
class Console;
}

void InstallFarm();
// Console commands of farming: sow, sowdrag, scissors, cropspeedup, tree.
void RegisterFarmCommands(engine::console::Console& console);
