#include "src/social/mail_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

MailHandler::MailHandler() {
  RegistEvent<MailEvent>();
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
}

void MailHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: "MailPanel" and "MailReadPanel".
  engine::Log::Debug("MailHandler: " + eventType + " has no action yet");
}
