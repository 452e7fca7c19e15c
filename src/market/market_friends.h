// What the market asks of the friends model: the help marks of the market list's owners.
#pragma once

#include "engine/core/json.h"

bool MarketNeedsHelp(int userId);
// The answer of "game.getInteraction".
void MarketUpdateHelpInfos(const engine::json::Json& answer);
