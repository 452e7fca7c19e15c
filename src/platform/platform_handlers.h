// Hands this room's feature event handlers (GameEnterEventHandler) to the register of the fixed order.
#pragma once

void ProvidePlatformHandlers();
