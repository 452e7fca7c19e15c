#include "src/orders/orders_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/orders/order_handler.h"
#include "src/orders/train_order_handler.h"

void ProvideOrdersHandlers() {
  CSEventHandlersRegister::Provide("OrderHandler", [] { return std::make_unique<OrderHandler>(); });
  CSEventHandlersRegister::Provide("TrainOrderHandler", [] { return std::make_unique<TrainOrderHandler>(); });
}
