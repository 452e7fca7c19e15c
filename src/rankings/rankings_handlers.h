// Hands this room's feature event handlers (RankBuildingHandler) to the register of the fixed order.
#pragma once

void ProvideRankingsHandlers();
