#include "src/production/mine_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

MineHandler::MineHandler() {
  RegistEvent<MineEvent>();
}

void MineHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: "MinePanel", "mine.burst" and "mine.receive".
  engine::Log::Debug("MineHandler: " + eventType + " has no action yet");
}
