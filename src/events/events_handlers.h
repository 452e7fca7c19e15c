// Hands this room's feature event handlers (SignInHandler, GachaHandler) to the register of the fixed
// order; PartyHandle, which has no place in it, is made with GachaHandler.
#pragma once

void ProvideEventsHandlers();
