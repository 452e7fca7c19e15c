// "friend.getFBFriendsInfo" ([user id, [Facebook ids]]): the players whose account is bound to
// one of the ids, as a map from user id text to their social record. Ids of nobody are left out.
// The caller's own record is complete; another player's record keeps every member the client
// reads, but only what another player may see is filled in (as a town visit shows): the balances
// are sent as 0.
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "server/api/catalogue.h"
#include "server/api/params.h"
#include "server/api/social.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/social.h"

namespace server {
namespace {

constexpr std::size_t kMaxIds = 500;

// The members of another player's record sent as they are.
bool PublicMember(std::string_view name) {
  static const std::set<std::string_view> kPublic = {"userId",     "userLevel",    "townName",
                                                     "headImgId",  "isNew",        "plantCnt",
                                                     "facebookId", "facebookName", "facebookHeadImgUrl"};
  return kPublic.contains(name);
}

Json SocialRecord(const store::Player& p) {
  return Json{{"userId", p.userId},
              {"userLevel", p.level},
              {"townName", "\"" + p.townName + "\""},
              {"headImgId", 0},
              {"isNew", 1},
              {"plantCnt", 0},
              {"golds", p.token},
              {"diamonds", p.money},
              // The client drops one character at each end of this member.
              {"facebookId", "\"" + p.fbId + "\""},
              {"facebookName", ""},
              {"facebookHeadImgUrl", ""}};
}

// Another player's record: members not named public keep their JSON type with nothing in it.
Json ForOthers(Json record) {
  for (auto it = record.begin(); it != record.end(); ++it) {
    if (PublicMember(it.key())) continue;
    Json& value = it.value();
    if (value.is_string()) value = "";
    else if (value.is_boolean()) value = false;
    else if (value.is_number()) value = 0;
    else if (value.is_object()) value = Json::object();
    else if (value.is_array()) value = Json::array();
    else value = nullptr;
  }
  return record;
}

Message FacebookFriends(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  const Json* ids = ParamOf(c, 1);
  if (!ids || !ids->is_array()) return BadParameter("parameter 2 is not a list of Facebook ids");
  if (ids->size() > kMaxIds) return BadParameter("too many Facebook ids");
  Json found = Json::object();
  for (const Json& id : *ids) {
    if (!id.is_string()) return BadParameter("a Facebook id is not a text");
    auto userId = store::FindPlayerByFacebookId(c.tx(), id.get<std::string>());
    if (!userId) continue;
    auto player = store::LoadPlayer(c.tx(), *userId);
    if (!player) continue;
    Json record = SocialRecord(*player);
    found[std::to_string(*userId)] = *userId == c.userId() ? std::move(record) : ForOthers(std::move(record));
  }
  return Message::Map(std::move(found));
}

Message UserFriends(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  return Message::Map(Json{{"friendsInfo", FriendsRecord(c.tx(), c.userId())}});
}

}  // namespace

Json FriendRecord(store::Transaction& tx, std::int64_t userId, bool seen) {
  auto player = store::LoadPlayer(tx, userId);
  if (!player) return Json();
  std::int64_t head = 0;
  // Info type 2 is the head icon (USER_INFO_TYPE_HEAD_IMG_ID).
  for (const store::InfoEntry& e : store::LoadInfo(tx, userId))
    if (e.infoType == 2) head = std::atoll(e.info.c_str());
  return Json{{"userId", userId},
              {"userLevel", player->level},
              {"townName", "\"" + player->townName + "\""},
              {"headImgId", head},
              {"isNew", seen ? 1 : 0}};
}

Json FriendsRecord(store::Transaction& tx, std::int64_t userId) {
  const std::vector<std::int64_t> following = store::Following(tx, userId);
  const std::vector<store::Fan> fans = store::Fans(tx, userId);
  std::set<std::int64_t> fanIds;
  for (const store::Fan& f : fans) fanIds.insert(f.userId);
  Json friends = Json::object(), followingMap = Json::object(), fansMap = Json::object();
  for (std::int64_t id : following) {
    Json record = FriendRecord(tx, id, true);
    if (record.is_null()) continue;
    (fanIds.contains(id) ? friends : followingMap)[std::to_string(id)] = std::move(record);
  }
  for (const store::Fan& f : fans) {
    if (friends.contains(std::to_string(f.userId))) continue;
    Json record = FriendRecord(tx, f.userId, f.seen);
    if (!record.is_null()) fansMap[std::to_string(f.userId)] = std::move(record);
  }
  const std::int64_t count = static_cast<std::int64_t>(friends.size());
  return Json{{"friendsInfoList", std::move(friends)},
              {"fansInfoList", std::move(fansMap)},
              {"followingInfoList", std::move(followingMap)},
              {"friendsCount", count}};
}

void RegisterSocialApis(Api& api, const GameApiOptions&) {
  api.Register("friend.getFBFriendsInfo", Access::kSession, [](Context& c) { return FacebookFriends(c); });
  api.Register("friend.getUserFriends", Access::kSession, [](Context& c) { return UserFriends(c); });
}

}  // namespace server
