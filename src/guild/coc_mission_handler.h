// Feature event handler: subscribes to every CocMissionEvent name.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class CocMissionHandler : public BaseCSEventHandler {
 public:
  CocMissionHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
