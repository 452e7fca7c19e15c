// What the little shop asks of the friends model (FriendProxy: the friend count, the own id and
// the answer of a friends refresh). The shop's install fills these from the friends room; until
// then no friend is counted and the own id is the logged-in user's.
#pragma once

#include <functional>

#include "engine/core/json.h"

struct LittleShopFriends {
  std::function<int()> allFriendCountHook;
  std::function<int()> selfId;
  std::function<void(const engine::json::Json& answer)> updateFriendData;
  int allFriendCount() const { return allFriendCountHook ? allFriendCountHook() : 0; }
  static LittleShopFriends& Get();
};
