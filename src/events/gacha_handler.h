// Feature event handler: subscribes to every GachaEvent name.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class GachaHandler : public BaseCSEventHandler {
 public:
  GachaHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
