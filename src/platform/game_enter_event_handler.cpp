#include "src/platform/game_enter_event_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

GameEnterEventHandler::GameEnterEventHandler() : trigger_([this] { OnConditionMet(); }) {
  RegistEvent<GameEnterEvent>();
  trigger_.RegisterCondition(GameEnterEvent::LoginSuccess);
}

void GameEnterEventHandler::handler(const std::string& eventType, const Values&) {
  if (eventType == GameEnterEvent::Reset) trigger_.Reset();
  else trigger_.Trigger(eventType);
}

void GameEnterEventHandler::OnConditionMet() {
  // Not built yet: the rank journal's newspaper and its fade-in.
  engine::Log::Debug("GameEnterEventHandler: login succeeded; the rank journal newspaper has no fade-in yet");
}
