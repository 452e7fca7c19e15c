// Feature event handler: subscribes to every RechargePanelEvent name; the opening name opens the
// store in Cover mode with the event's arguments (the first one the view's type).
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class RechargePanelHandler : public BaseCSEventHandler {
 public:
  RechargePanelHandler();
  void handler(const std::string& eventType, const Values& param) override;
  // Refresh the store's current view when the window is loaded.
  static void BuyCoinsSucess();
  static void BuyDiamondsSucess();
};
