// Feature event handler: subscribes to every DepotEvent name.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class DepotHandler : public BaseCSEventHandler {
 public:
  DepotHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
