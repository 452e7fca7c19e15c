#include "src/events/party_handle.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

PartyHandle::PartyHandle() {
  RegistEvent<PartyEvent>();
}

void PartyHandle::handler(const std::string& eventType, const Values&) {
  // Not built yet: the party event.
  engine::Log::Debug("PartyHandle: " + eventType + " has no action yet");
}
