// Hands this room's feature event handlers (SignInHandler, GachaHandler) to the register of the fixed order.
#pragma once

void ProvideEventsHandlers();
