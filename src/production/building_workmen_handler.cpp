#include "src/production/building_workmen_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

BuildingWorkmenHandler::BuildingWorkmenHandler() {
  RegistEvent<BuildingWorkmenEvent>();
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
}

void BuildingWorkmenHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: the workshop slots, their countdowns and harvests.
  engine::Log::Debug("BuildingWorkmenHandler: " + eventType + " has no action yet");
}
