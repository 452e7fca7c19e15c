// Hands this room's feature event handlers (OrderHandler, TrainOrderHandler) to the register of the fixed
// order, registers its three data proxies and its map and window components.
#pragma once

void ProvideOrdersHandlers();
