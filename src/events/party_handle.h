// Feature event handler: subscribes to every PartyEvent name. It is not in the register: nothing creates it.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class PartyHandle : public BaseCSEventHandler {
 public:
  PartyHandle();
  void handler(const std::string& eventType, const Values& param) override;
};
