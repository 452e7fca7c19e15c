/*
 * Registers a factory under a name, so each call of it makes a fresh RankBuildingHandler.
 */
#include "src/rankings/rankings_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/rankings/rank_building_handler.h"

void ProvideRankingsHandlers() {
  CSEventHandlersRegister::Provide("RankBuildingHandler", [] { return std::make_unique<RankBuildingHandler>(); });
}
