#include "src/orders/order_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

OrderHandler::OrderHandler() {
  RegistEvent<OrderEvent>();
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
}

void OrderHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: the order board, the delivery truck and its rewards.
  engine::Log::Debug("OrderHandler: " + eventType + " has no action yet");
}
