#include "src/events/sign_in_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

SignInHandler::SignInHandler() {
  RegistEvent<SignInEvent>();
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
}

void SignInHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: "SignInPanel", signing in and the sign-in pop-up.
  engine::Log::Debug("SignInHandler: " + eventType + " has no action yet");
}
