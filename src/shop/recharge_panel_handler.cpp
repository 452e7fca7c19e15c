/*
 * Carries store events to the UI module: the constructor subscribes, handler opens the window for
 * one event name, and both static methods call the same interface on it. Window and interface are
 * found by text, so renames must match here.
 */
#include "src/shop/recharge_panel_handler.h"

#include "src/core/feature_events.h"
#include "src/ui/window/ui_module.h"

RechargePanelHandler::RechargePanelHandler() {
  RegistEvent<RechargePanelEvent>();
}

void RechargePanelHandler::handler(const std::string& eventType, const Values& param) {
  // The coin and diamond names are received and ignored: nothing broadcasts them.
  if (eventType != RechargePanelEvent::OpenRechargePanel) return;
  UIModule::Instance().GetWindow("RechargePanel").SetPanelMode(PanelMode::Cover, true, true).Open(param);
}

void RechargePanelHandler::BuyCoinsSucess() {
  UIModule::Instance().CallInterface("RechargePanel", "RefreshBuyCurrencyCallBack", {});
}

void RechargePanelHandler::BuyDiamondsSucess() {
  UIModule::Instance().CallInterface("RechargePanel", "RefreshBuyCurrencyCallBack", {});
}
