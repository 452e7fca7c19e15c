// Feature event handler: subscribes to every BuildingWorkmenEvent name and to "GameEnterEvent_LoginSuccess".
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class BuildingWorkmenHandler : public BaseCSEventHandler {
 public:
  BuildingWorkmenHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
