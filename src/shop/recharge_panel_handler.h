// Feature event handler: subscribes to every RechargePanelEvent name.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class RechargePanelHandler : public BaseCSEventHandler {
 public:
  RechargePanelHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
