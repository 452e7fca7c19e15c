#include "src/shop/recharge_panel_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

RechargePanelHandler::RechargePanelHandler() {
  RegistEvent<RechargePanelEvent>();
}

void RechargePanelHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: "RechargePanel" on the coins or diamonds tab.
  engine::Log::Debug("RechargePanelHandler: " + eventType + " has no action yet");
}
