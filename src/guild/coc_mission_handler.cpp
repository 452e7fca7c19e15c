#include "src/guild/coc_mission_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

CocMissionHandler::CocMissionHandler() {
  RegistEvent<CocMissionEvent>();
}

void CocMissionHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: the guild task requests.
  engine::Log::Debug("CocMissionHandler: " + eventType + " has no action yet");
}
