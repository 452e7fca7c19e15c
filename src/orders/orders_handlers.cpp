/*
 * One call at startup wires the orders feature in: the two event handlers go in as factories,
 * while proxies, map controllers and windows are each set up by their own call.
 */
#include "src/orders/orders_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/order_handler.h"
#include "src/orders/orders_map.h"
#include "src/orders/orders_windows.h"
#include "src/orders/special/functional_building_proxy.h"
#include "src/orders/special/special_windows.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/orders/train_order_handler.h"

void ProvideOrdersHandlers() {
  // The register receives a factory, not an instance.
  CSEventHandlersRegister::Provide("OrderHandler", [] { return std::make_unique<OrderHandler>(); });
  CSEventHandlersRegister::Provide("TrainOrderHandler", [] { return std::make_unique<TrainOrderHandler>(); });
  RegisterOrderProxy();
  RegisterTrainOrderProxy();
  RegisterFunctionalBuildingProxy();
  InstallOrdersMap();
  InstallOrdersWindows();
  InstallSpecialWindows();
}
