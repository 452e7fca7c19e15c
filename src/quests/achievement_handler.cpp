#include "src/quests/achievement_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

AchievementHandler::AchievementHandler() {
  RegistEvent<AchievementEvent>();
}

void AchievementHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: "AchievementPanel" and the achievement requests.
  engine::Log::Debug("AchievementHandler: " + eventType + " has no action yet");
}
