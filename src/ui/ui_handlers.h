// Hands this room's feature event handlers (ConfirmHandler) to the register of the fixed order,
// and installs what the player data asks of the UI: its part of the town teardown, the spending
// sound, the reward bursts, toasts and the pointer position.
#pragma once

void ProvideUiHandlers();
