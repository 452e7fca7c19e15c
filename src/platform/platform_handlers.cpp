/*
 * Registers a factory that builds a new GameEnterEventHandler on each call, under that name.
 */
#include "src/platform/platform_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/platform/game_enter_event_handler.h"

void ProvidePlatformHandlers() {
  CSEventHandlersRegister::Provide("GameEnterEventHandler", [] { return std::make_unique<GameEnterEventHandler>(); });
}
