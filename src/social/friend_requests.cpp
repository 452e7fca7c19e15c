/*
 * Sends the friend calls to the game server: each function packs its arguments into a Json array
 * under a service name and turns the answer into a model update or a value for the caller. Answers
 * come as std::any and are read with the pointer form of any_cast, which gives null instead of
 * throwing when they hold no Json. Friend lists, footsteps, search results and help marks go into
 * FriendProxy before `done` runs, so a callback can read the model at once.
 */
#include "src/social/friend_requests.h"

#include "engine/core/log.h"

#include <charconv>
#include <memory>

#include "src/config/app_data.h"
#include "src/platform/visit_init_req.h"
#include "src/social/friend_proxy.h"

// Two failures reach `done` as false: an answer that UpdateFriendData cannot read, which leaves
// the old lists in place, and a failed call, which brings its own message.
void RequestUserFriends(std::function<void(bool ok, const std::string& error)> done) {
  const int self = FriendProxy::Instance().SelfID();
  auto req = MakeRequest<Request>("friend.getUserFriends", Json::array({self != 0 ? self : AppData::USER_ID}));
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

namespace {
// An id of 0 in the proxy means it holds no own id yet, so AppData's id is sent instead.
int SelfId() {
  const int id = FriendProxy::Instance().SelfID();
  return id != 0 ? id : AppData::USER_ID;
}
}  // namespace

void RequestFollow(int targetId, bool queued, std::function<void(int code)> done) {
  auto req = MakeRequest<Request>("friend.follow", Json::array({SelfId(), targetId, VisitInitReq::Trigger}));
  req->bImmediate = !queued;
  req->Do(
      [done](const std::any& ack) {
        const Json* message = std::any_cast<Json>(&ack);
        // The answer is the bare code; anything else is no follow result and is ignored.
        if (!message || !message->is_number_integer()) {
          engine::Log::Warning("friend.follow: an answer that is no result code");
          return;
        }
        if (done) done(message->get<int>());
      },
      ServiceFail{});
}

void RequestUnfollow(int targetId) {
  auto req = MakeRequest<Request>("friend.unfollow", Json::array({SelfId(), targetId, VisitInitReq::Trigger}));
  req->Do(ServiceSuccess{}, ServiceFail{});
}

void RequestRemoveFan(int fanId) {
  auto req = MakeRequest<Request>("friend.removeFans", Json::array({SelfId(), fanId}));
  req->Do(ServiceSuccess{}, ServiceFail{});
}

// `done` runs on an answer whether or not the code was found, so the caller must look at
// SearchResultCode(); a failed call does not run it.
void RequestSearchWithCode(const std::string& code, std::function<void()> done) {
  auto req = MakeRequest<Request>("friend.searchWithCode", Json::array({SelfId(), code}));
  req->bImmediate = true;
  req->Do(
      [done](const std::any& ack) {
        if (const Json* message = std::any_cast<Json>(&ack)) FriendProxy::Instance().ExplainSearchResultData(*message);
        if (done) done();
      },
      ServiceFail{});
}

void RequestStrangerList(std::function<void(bool ok)> done) {
  auto req = MakeRequest<Request>("friend.getStrangerList", Json::array({SelfId()}));
  req->bImmediate = true;
  req->Do(
      [done](const std::any& ack) {
        const Json* message = std::any_cast<Json>(&ack);
        const bool ok = message && FriendProxy::Instance().ExplainFootstepsData(*message);
        if (done) done(ok);
      },
      [done](int, const std::string&) {
        if (done) done(false);
      });
}

void RequestUserSocialInfo(const std::vector<int>& userIds,
                           std::function<void(bool ok, std::map<int, Vo::FriendGetUserSocialInfoAck> records)> done) {
  Json ids = Json::array();
  // 25 ids send the first 20; an empty vector still sends the call, with an empty list.
  for (std::size_t i = 0; i < userIds.size() && i < kSocialInfoIds; ++i) ids.push_back(userIds[i]);
  auto req = MakeRequest<Request>("friend.getUserSocialInfo", Json::array({SelfId(), ids}));
  req->bImmediate = true;
  req->Do(
      [done](const std::any& ack) {
        std::map<int, Vo::FriendGetUserSocialInfoAck> records;
        const Json* message = std::any_cast<Json>(&ack);
        if (message && message->is_object())
          for (auto it = message->begin(); it != message->end(); ++it) {
            const std::string& key = it.key();
            std::int32_t id = 0;
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
            Vo::FriendGetUserSocialInfoAck record;
            // The whole key must be a number that fits 32 bits: "42" passes, "42x" stops before
            // the end, and a number too large sets ec. A bad key or an unreadable record drops
            // just that entry.
            if (ec == std::errc() && end == key.data() + key.size() && Vo::ReadSocialInfo(it.value(), record, true))
              records.emplace(id, std::move(record));
          }
        if (done) done(true, std::move(records));
      },
      [done](int, const std::string&) {
        if (done) done(false, {});
      });
}

void RequestInteraction(const std::vector<int>& userIds, std::function<void()> done) {
  // Without ids `done` does not run either, so a caller that chains on it must pass at least one.
  if (userIds.empty()) return;
  Json ids = Json::array();
  for (int id : userIds) ids.push_back(id);
  auto req = MakeRequest<Request>("game.getInteraction", Json::array({AppData::USER_ID, ids}));
  req->bImmediate = true;
  req->Do(
      [done](const std::any& ack) {
        if (const Json* message = std::any_cast<Json>(&ack)) FriendProxy::Instance().UpdateOhterUserHelpInfos(*message);
        if (done) done();
      },
      ServiceFail{});
}
