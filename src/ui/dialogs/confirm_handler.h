// Feature event handler: on "ConfirmEvent::OpenConfirmPanel" opens "ConfirmPanel" with the
// broadcast's arguments.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class ConfirmHandler : public BaseCSEventHandler {
 public:
  ConfirmHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
