// Feature event handler: subscribes to every MineEvent name.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class MineHandler : public BaseCSEventHandler {
 public:
  MineHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
