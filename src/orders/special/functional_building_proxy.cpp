#include "src/orders/special/functional_building_proxy.h"

#include "src/data/data_manager.h"
#include "src/data/vo.h"
#include "src/orders/payload_records.h"
#include "src/ui/widgets/text_format.h"

void FunctionalBuildingProxy::Init(const GameInitAck& ack) {
  for (auto& f : PayloadRecords<Vo::OrderBuildingFriendship>(ack.orderBuildingFriendshipList, "orderBuildingFriendshipList"))
    friendships[f.friendshipId] = std::move(f);
  servedToday = Utility::GetProfileInfo(&ack.profileInfoList, "12");
  resetsToday = Utility::GetProfileInfo(&ack.profileInfoList, "113");
}

const Vo::OrderBuildingFriendship* FunctionalBuildingProxy::Get(int id) const {
  auto it = friendships.find(id);
  return it == friendships.end() ? nullptr : &it->second;
}

void RegisterFunctionalBuildingProxy() {
  DataManager::RegisterProxy("FunctionalBuildingProxy",
                             [](GameMode m) -> IProxy* { return &FunctionalBuildingProxy::Same(m); });
}
