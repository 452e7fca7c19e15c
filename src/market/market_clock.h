// The server second and the own user id as every market piece reads them.
#pragma once

#include <cstdint>

#include "src/core/server_time.h"
#include "src/data/user_data_manager.h"

inline std::int64_t MarketNow() { return ServerTime::Instance().ServerSecond(); }

inline int MarketOwnUserId() {
  const auto& user = UserDataManager::Instance().user;
  return user ? user->userId : 0;
}

#include "src/data/entity.h"

// A gain or cost of coins (11000001) or diamonds (10000001) as an entity.
inline EntityData MarketMoney(EntityBehaviourType behaviour, int currency, int amount) {
  const auto module = currency == 10000001 ? EntityBehaviourModuleType::Diamond : EntityBehaviourModuleType::Token;
  return EntityData(EntityBehaviourUtil::GenerateEntityId(behaviour, module, currency), amount);
}
