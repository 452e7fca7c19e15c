// Hands this room's feature event handlers (MapHandler) to the register of the fixed order.
#pragma once

void ProvideMapHandlers();
