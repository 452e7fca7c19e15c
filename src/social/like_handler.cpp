#include "src/social/like_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

LikeHandler::LikeHandler() {
  RegistEvent<LikeEvent>();
}

void LikeHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: liking another town and putting gifts ("LikeSelectGiftPanel").
  engine::Log::Debug("LikeHandler: " + eventType + " has no action yet");
}
