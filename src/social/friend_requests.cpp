#include "src/social/friend_requests.h"

#include <memory>

#include "src/social/friend_proxy.h"

void RequestUserFriends(std::function<void(bool ok, const std::string& error)> done) {
  auto req = std::make_shared<Request>("friend.getUserFriends", Json::array({FriendProxy::Instance().SelfID()}));
  req->bImmediate = true;
  req->Do(
      [done](const std::any& ack) {
        const Json* message = std::any_cast<Json>(&ack);
        const bool ok = message && FriendProxy::Instance().UpdateFriendData(*message);
        if (done) done(ok, ok ? "" : "unreadable friend list");
      },
      [done](int, const std::string& msg) {
        if (done) done(false, msg);
      });
}
