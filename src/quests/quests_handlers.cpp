/*
 * Gives the handler register a factory under a name, creating no handler here itself.
 */
#include "src/quests/quests_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/quests/achievement_handler.h"

void ProvideQuestsHandlers() {
  CSEventHandlersRegister::Provide("AchievementHandler", [] { return std::make_unique<AchievementHandler>(); });
}
