// Hands this room's feature event handlers (DepotHandler, BuyMaterialHandler) to the register of the fixed order.
#pragma once

void ProvideBuildingsHandlers();
