// Feature event handler: subscribes to every OrderEvent name and to "GameEnterEvent_LoginSuccess".
#pragma once

#include <any>
#include <string>
#include <vector>

#include "src/core/base_cs_event_handler.h"

class OrderHandler : public BaseCSEventHandler {
 public:
  OrderHandler();
  void handler(const std::string& eventType, const Values& param) override;
  // Rewards collected while the reward window could not show them yet.
  std::vector<std::any> pendingRewards;
};
