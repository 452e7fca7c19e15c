// Hands this room's feature event handlers (BuildingWorkmenHandler, MineHandler) to the register of the fixed order.
#pragma once

void ProvideProductionHandlers();
