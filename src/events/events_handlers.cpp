#include "src/events/events_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/events/sign_in_handler.h"
#include "src/events/gacha_handler.h"

void ProvideEventsHandlers() {
  CSEventHandlersRegister::Provide("SignInHandler", [] { return std::make_unique<SignInHandler>(); });
  CSEventHandlersRegister::Provide("GachaHandler", [] { return std::make_unique<GachaHandler>(); });
}
