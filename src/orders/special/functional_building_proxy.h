// The special buildings' friendships as the client mirrors them: points and level per friendship
// id, and the levels whose rewards were claimed. Their orders live in the order board proxy.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/reflect.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"

namespace Vo {
struct OrderBuildingFriendship {
  std::int32_t userId = 0, friendshipId = 0, friendshipExp = 0, friendshipLevel = 0;
  std::map<std::string, std::int32_t> rewardRecord;
};
BM_FIELDS(OrderBuildingFriendship, userId, friendshipId, friendshipExp, friendshipLevel, rewardRecord)
}  // namespace Vo

class FunctionalBuildingProxy : public Proxy<FunctionalBuildingProxy>, public IProxy {
 public:
  std::map<int, Vo::OrderBuildingFriendship> friendships;
  // The day's served count and resets bought (profile entries "12" and "113"; -1 when missing).
  int servedToday = -1, resetsToday = -1;

  void NewOrClear() override { friendships.clear(); }
  void Init(const GameInitAck& ack) override;
  const Vo::OrderBuildingFriendship* Get(int friendshipId) const;
};

void RegisterFunctionalBuildingProxy();
