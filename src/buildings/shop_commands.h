// Console commands of the building shop: `openshop [ITEM]` opens the shop as the build button
// does, or as a jump link to an item does (the shop then shows the item's tab and scrolls to it).
#pragma once

namespace engine::console {
class Console;
}

void RegisterShopCommands(engine::console::Console& console);
