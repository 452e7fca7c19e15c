// The visit bars' hooks, filled from the social room: likes, relations and the friend state.
#include "app/bellmeadow/social_bars.h"

#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/hud/main_groups.h"
#include "src/hud/visit_bars.h"
#include "src/social/friend_proxy.h"
#include "src/social/friend_requests.h"
#include "src/social/like_proxy.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"

namespace bellmeadow {

void InstallSocialBars() {
  MainScreenHooks::Get().friendState = [](int userId) {
    return static_cast<int>(FriendProxy::Instance().GetFriendState(userId));
  };
  VisitBarHooks& bars = VisitBarHooks::Get();
  bars.canLike = [](int visitedId) { return LikeProxy::Instance().CanILikeOther(visitedId); };
  bars.isRobot = [](int visitedId) { return visitedId == FriendProxy::Instance().RobotFriendUID(); };
  bars.visitedLikes = [] { return LikeProxy::Neighbor().sum_total; };
  bars.visitedGiftItem = [] {
    const LikeProxy& visited = LikeProxy::Neighbor();
    return visited.canChangeGift() ? 0 : visited.currGiftItemId;
  };
  bars.like = [](int ownId, int visitedId, engine::Object* button) {
    // While the town still has gifts, one unit must fit the depots; a collected item that does
    // not fit stops the like (the check shows the depot-full tip).
    const LikeProxy& visited = LikeProxy::Neighbor();
    if (visited.currGiftItemNum > 0 && visited.currGiftItemId > 0) {
      const EntityData gift(EntityBehaviourType::Gain, visited.currGiftItemId, 1);
      const auto& collected = DataHooks::Get().isCollected;
      if (!EntityManager::Instance().Check(gift, EntityParam()) && (!collected || collected(visited.currGiftItemId)))
        return false;
    }
    Messenger::Broadcast(LikeEvent::LikeOther, {ownId, visitedId, engine::Ref<engine::Object>(button)});
    return true;
  };
  bars.relationsShown = [](int visitedId) {
    return visitedId != FriendProxy::Instance().RobotFriendUID() &&
           FeatureProxy::Instance().IsAvailable(FeatureCategory::SYS_ID_17000033, -1);
  };
  bars.friendsFull = [] { return FriendProxy::Instance().IsMaxFriendCount(); };
  bars.follow = [](int visitedId, bool addFriend, std::function<void(int)> done) {
    RequestFollow(visitedId, addFriend, std::move(done));
  };
  bars.unfollow = [](int visitedId) { RequestUnfollow(visitedId); };
  bars.removeFan = [](int visitedId) { RequestRemoveFan(visitedId); };
}

}  // namespace bellmeadow
