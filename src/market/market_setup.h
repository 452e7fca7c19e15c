// The market's place in the program: the stall cache reset and day record at every town load
// (after the proxies), the stall building's controller, the market windows, the main screen's
// back button clearing the auto-open flag, and the console's `market` command.
#pragma once

namespace engine::console {
class Console;
}

void InstallMarket();
// `market` — the shown stall; `market slot N` taps slot N of the open stall view; `market list`.
void RegisterMarketCommands(engine::console::Console& console);
