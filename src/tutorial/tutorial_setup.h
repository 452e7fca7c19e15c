// The tutorial's installation into the session (footprints at each town load, the start once
// the town is built, visits, the return to login), the window hooks, the level-up window, the
// developer switch, and the console's `guide`.
#pragma once

#include <string>

namespace engine::console {
class Console;
}

void InstallTutorial();
void RegisterTutorialCommands(engine::console::Console& console);
// What `guide` prints.
std::string GuideText();
