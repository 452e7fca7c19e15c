/*
 * Registers one factory for each event handler of the building windows under its class name; every
 * factory call builds a new handler.
 */
#include "src/buildings/buildings_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/buildings/depot_handler.h"
#include "src/buildings/buy_material_handler.h"

void ProvideBuildingsHandlers() {
  CSEventHandlersRegister::Provide("DepotHandler", [] { return std::make_unique<DepotHandler>(); });
  CSEventHandlersRegister::Provide("BuyMaterialHandler", [] { return std::make_unique<BuyMaterialHandler>(); });
}
