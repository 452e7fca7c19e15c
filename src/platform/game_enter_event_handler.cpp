/*
 * Passes each received event name to a condition trigger, except the reset event, which resets it;
 * when the trigger fires, a static callback runs if one is installed.
 */
#include "src/platform/game_enter_event_handler.h"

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
  if (onConditionMet) onConditionMet();
}
