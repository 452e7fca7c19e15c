#include "src/buildings/buy_material_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

BuyMaterialHandler::BuyMaterialHandler() {
  RegistEvent<BuyMaterialEvent>();
}

void BuyMaterialHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: "BuyMaterialPanel" and "BuySplitMaterialUI".
  engine::Log::Debug("BuyMaterialHandler: " + eventType + " has no action yet");
}
