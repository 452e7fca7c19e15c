// Hands this room's feature event handlers (RechargePanelHandler) to the register of the fixed order.
#pragma once

void ProvideShopHandlers();
