// The little shop's count of a player's friends: the friends' store answers it once it is wired
// in (SetLittleShopFriendCounter); until then no friend is counted and no friend slot opens.
#pragma once

#include <cstdint>
#include <functional>

#include "server/store/transaction.h"

namespace server {

using LittleShopFriendCounter = std::function<std::int64_t(store::Transaction& tx, std::int64_t userId)>;
void SetLittleShopFriendCounter(LittleShopFriendCounter counter);

}  // namespace server
