// The playable road: what the program installs so that the launch leads through the login window
// into the game — the request pipeline's host and the login rooms, the app-wide UI root with the
// overlay, the login window opened when the module host is ready, and the entry steps of rooms
// that are not built yet.
#pragma once

#include <string>

#include "engine/console/console.h"

namespace bellmeadow {

// Before the main scene loads.
void InstallRoad();
// The SDK stand-ins' console commands and `session`.
void RegisterRoadCommands(engine::console::Console& console);
// One line on the session: at login, or in the game with the player's user id, level and town.
std::string SessionLine();

}  // namespace bellmeadow
