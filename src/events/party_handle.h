// The party's event handler: on "PartyEvent::GetMission" (the mission system's deferred refetch
// of a party mission) it asks "story.getMissionVo" again, stores the record and refreshes the
// party window. It is in no fixed handler order: the events room creates it beside the gacha
// handler (ProvideEventsHandlers).
#pragma once

#include <memory>
#include <string>

#include "src/core/base_cs_event_handler.h"

class PartyHandle : public BaseCSEventHandler {
 public:
  PartyHandle();
  void handler(const std::string& eventType, const Values& param) override;
  // The live handler, made again with each run of the handler register.
  static std::unique_ptr<PartyHandle>& Live();
};
