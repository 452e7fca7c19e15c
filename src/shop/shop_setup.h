// The flower shop's part of the program: its data proxy, its map components, the shoppers'
// director following the town, and its console commands.
#pragma once

namespace engine::console {
class Console;
}

void InstallFlowerShop();
void RegisterFlowerShopCommands(engine::console::Console& console);
