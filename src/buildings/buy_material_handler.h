// Feature event handler of every BuyMaterialEvent name: opens "BuyMaterialPanel" or
// "BuySplitMaterialUI" in cover mode with the event's arguments.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class BuyMaterialHandler : public BaseCSEventHandler {
 public:
  BuyMaterialHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
