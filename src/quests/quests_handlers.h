// Hands this room's feature event handlers (AchievementHandler) to the register of the fixed order.
#pragma once

void ProvideQuestsHandlers();
