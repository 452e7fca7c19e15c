/*
 * Maps the two buy-material event names to their windows and passes the event's arguments on
 * untouched, so their order and types are settled between the broadcaster and the window. Another
 * event name is dropped.
 */
#include "src/buildings/buy_material_handler.h"

#include "src/core/feature_events.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

BuyMaterialHandler::BuyMaterialHandler() { RegistEvent<BuyMaterialEvent>(); }

void BuyMaterialHandler::handler(const std::string& eventType, const Values& param) {
  const char* window = eventType == BuyMaterialEvent::OpenBuyMaterialPanel     ? WindowName::BuyMaterialPanel
                       : eventType == BuyMaterialEvent::OpenBuySplitMaterialUI ? WindowName::BuySplitMaterialUI
                                                                               : nullptr;
  if (!window) return;
  UIModule::Instance().GetWindow(window).SetPanelMode(PanelMode::Cover, true, true).Open(param);
}
