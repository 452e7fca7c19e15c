// The flower shop's part of the program: its data proxy, its map components, the shoppers'
// director following the town, and its console commands.
#pragma once

namespace engine::console {
class Console;
}

void InstallFlowerShop();
// The shop's and the shoppers' components in the global registry (InstallFlowerShop does it too).
void RegisterFlowerShopComponents();
void RegisterFlowerShopCommands(engine::console::Console& console);
