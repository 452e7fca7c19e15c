/*
 * Registers a maker under the handler's name; each call of it builds a new RechargePanelHandler.
 */
#include "src/shop/shop_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/shop/recharge_panel_handler.h"

void ProvideShopHandlers() {
  CSEventHandlersRegister::Provide("RechargePanelHandler", [] { return std::make_unique<RechargePanelHandler>(); });
}
