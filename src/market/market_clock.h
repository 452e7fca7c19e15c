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
