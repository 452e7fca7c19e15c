#include "src/events/gacha_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

GachaHandler::GachaHandler() {
  RegistEvent<GachaEvent>();
}

void GachaHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: the gacha window, draws and rewards.
  engine::Log::Debug("GachaHandler: " + eventType + " has no action yet");
}
