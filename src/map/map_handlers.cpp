/*
 * Gives the register a factory that builds a new MapHandler per call.
 */
#include "src/map/map_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/map/map_handler.h"

void ProvideMapHandlers() {
  CSEventHandlersRegister::Provide("MapHandler", [] { return std::make_unique<MapHandler>(); });
}
