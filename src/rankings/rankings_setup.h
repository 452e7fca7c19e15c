// Installs the rankings room: its map controller and windows; its console commands.
#pragma once

namespace engine::console {
class Console;
}

void InstallRankings();
// "rankrewards LIST": the reward scale window of a list.
void RegisterRankingsCommands(engine::console::Console& console);
