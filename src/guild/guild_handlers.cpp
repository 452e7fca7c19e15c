/*
 * Provides a factory under the name "CocMissionHandler" that builds a new handler per call.
 */
#include "src/guild/guild_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/guild/coc_mission_handler.h"

void ProvideGuildHandlers() {
  CSEventHandlersRegister::Provide("CocMissionHandler", [] { return std::make_unique<CocMissionHandler>(); });
}
