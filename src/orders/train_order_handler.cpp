#include "src/orders/train_order_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

TrainOrderHandler::TrainOrderHandler() {
  RegistEvent<TrainOrderEvent>();
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
}

void TrainOrderHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: the train station, its boxes, timers and rewards.
  engine::Log::Debug("TrainOrderHandler: " + eventType + " has no action yet");
}
