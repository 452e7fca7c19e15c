// Feature event handler: subscribes to every TrainOrderEvent name and to "GameEnterEvent_LoginSuccess".
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class TrainOrderHandler : public BaseCSEventHandler {
 public:
  TrainOrderHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
