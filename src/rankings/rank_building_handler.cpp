#include "src/rankings/rank_building_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

RankBuildingHandler::RankBuildingHandler() {
  RegistEvent<RankBuildingEvent>();
}

void RankBuildingHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: "RankBuildingPanel", its bookmarks and the current-rank reward.
  engine::Log::Debug("RankBuildingHandler: " + eventType + " has no action yet");
}
