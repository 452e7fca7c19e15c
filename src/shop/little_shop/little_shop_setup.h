// The little shop's part of the program: its data proxy, the building's and the partner's map
// components, the windows, the partner's tap on the map, and its console commands.
#pragma once

#include <string>

namespace engine::console {
class Console;
}

void InstallLittleShop();
void RegisterLittleShopCommands(engine::console::Console& console);
// The shop and the partner as the console prints them.
std::string LittleShopText();
std::string PartnerText();
