#include "src/buildings/depot_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

DepotHandler::DepotHandler() {
  RegistEvent<DepotEvent>();
}

void DepotHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: the storage windows and the depot-full tip.
  engine::Log::Debug("DepotHandler: " + eventType + " has no action yet");
}
