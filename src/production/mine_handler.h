// The mine's event handler: opens "MinePanel", sends "mine.burst" when a tool was used and
// "mine.receive" when the drops were collected.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class MineHandler : public BaseCSEventHandler {
 public:
  MineHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
