#include "src/map/map_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

MapHandler::MapHandler() {
  RegistEvent<MapEvent>();
}

void MapHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: closing the top window on map taps and the map's UI-mask status.
  engine::Log::Debug("MapHandler: " + eventType + " has no action yet");
}
