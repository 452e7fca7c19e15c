#include "src/events/events_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/events/gacha_handler.h"
#include "src/events/party_handle.h"
#include "src/events/sign_in_handler.h"

void ProvideEventsHandlers() {
  CSEventHandlersRegister::Provide("SignInHandler", [] { return std::make_unique<SignInHandler>(); });
  CSEventHandlersRegister::Provide("GachaHandler", [] {
    // The party's handler has no place in the fixed order; it is made beside the gacha's.
    PartyHandle::Live() = std::make_unique<PartyHandle>();
    return std::make_unique<GachaHandler>();
  });
}
