// Hands this room's feature event handlers (ConfirmHandler) to the register of the fixed order,
// and installs its part of the town teardown and the spending sound.
#pragma once

void ProvideUiHandlers();
