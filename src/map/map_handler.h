// Feature event handler: subscribes to every MapEvent name.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class MapHandler : public BaseCSEventHandler {
 public:
  MapHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
