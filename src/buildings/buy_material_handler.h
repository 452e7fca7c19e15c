// Feature event handler: subscribes to every BuyMaterialEvent name.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class BuyMaterialHandler : public BaseCSEventHandler {
 public:
  BuyMaterialHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
