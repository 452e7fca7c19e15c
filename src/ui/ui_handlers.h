// Hands this room's feature event handlers (ConfirmHandler) to the register of the fixed order.
#pragma once

void ProvideUiHandlers();
