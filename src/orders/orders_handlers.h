// Hands this room's feature event handlers (OrderHandler, TrainOrderHandler) to the register of the fixed order.
#pragma once

void ProvideOrdersHandlers();
