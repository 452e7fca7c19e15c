// The player's input switch: while any owner blocks input, the UI camera ignores every event,
// the map's touch camera takes no drags or pinches and clickable world items take no taps.
// Blocks are counted per owner, so one feature ending its block (the network wait, a page
// turn) never reopens input another feature (the tutorial) still holds closed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Utility {

// The owner of the calls that name none.
inline constexpr std::string_view kDefaultInputOwner = "Utility";

// Blocking twice for one owner is one block; one Enable for that owner lifts it.
void DisablePlayerInput(std::string_view owner = kDefaultInputOwner);
void EnablePlayerInput(std::string_view owner = kDefaultInputOwner);
bool IsPlayerInputBlocked();
bool IsPlayerInputBlockedBy(std::string_view owner);
// The owners holding input closed, in the order they blocked it.
std::vector<std::string> PlayerInputBlockers();

}  // namespace Utility
