// Hands this room's feature event handlers (CocMissionHandler) to the register of the fixed order.
#pragma once

void ProvideGuildHandlers();
