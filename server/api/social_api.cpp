// The friend calls; the caller is the session's user, and limits come from Bm_gameConfig.
// - "friend.getFBFriendsInfo" ([user id, [Facebook ids]]): the players whose account is bound to
//   one of the ids, as a map from user id text to their social record. Ids of nobody are left
//   out. The number of other players found is the caller's friend count for the missions. The caller's own record is complete; another player's record keeps every member the
//   client reads, but only what another player may see is filled in: the balances are sent as 0.
// - "friend.getUserFriends" [user]: {"friendsInfo": the three follow maps}; the fans are seen then.
// - "friend.getStrangerList" [user]: {"helpedUserList", "visitedUserList"}: the latest players
//   who helped in or visited the caller's town.
// - "friend.follow" [user, target, trigger]: a bare result code: 100 followed, 101 now friends,
//   98 no such player (or the caller), 102-105 a limit of either player; nothing changes then.
// - "friend.unfollow" [user, target, trigger], "friend.removeFans" [user, fan]: {"result": 100}.
// - "friend.searchWithCode" [user, code]: {"status": 100, "info"} or {"status": 99}.
// - "friend.getUserSocialInfo" [user, [at most 20 ids]]: user id text -> another player's record.
// - "game.getInteraction" [user, [ids]]: user id text -> counters of what that player asks help
//   for ("treeHelp": trees with an open call); an empty object for a player who asks nothing.
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "server/api/catalogue.h"
#include "server/api/missions.h"
#include "server/api/params.h"
#include "server/api/social.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/farm.h"
#include "server/store/social.h"

namespace server {
namespace {

constexpr std::size_t kMaxIds = 500;
constexpr std::size_t kMaxSocialIds = 20;
constexpr std::size_t kMaxInteractionIds = 200;
constexpr int kFootstepsShown = 30;
constexpr std::size_t kMaxCodeBytes = 32;

// The follow result codes the client knows.
enum FollowResult : int {
  kTargetNotFound = 98,
  kCodeWrong = 99,
  kFollowed = 100,
  kBecameFriends = 101,
  kFriendsFull = 102,
  kTargetFansFull = 103,
  kFollowingFull = 104,
  kTargetFriendsFull = 105,
};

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

Message FacebookFriends(Context& c, const GameContent& content) {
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
  // The social friends who play count for the friend missions, as a total.
  const auto friends = std::int64_t(found.size()) - (found.contains(std::to_string(c.userId())) ? 1 : 0);
  ReachCondition(c, content, kFriendCount, 0, friends);
  return Message::Map(std::move(found));
}

Message UserFriends(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  Json friends = FriendsRecord(c.tx(), c.userId());
  store::MarkFansSeen(c.tx(), c.userId());
  return Message::Ok(Json{{"friendsInfo", std::move(friends)}});
}

Json FootstepMap(store::Transaction& tx, std::int64_t owner, store::Footstep kind) {
  Json map = Json::object();
  for (std::int64_t id : store::Footsteps(tx, owner, kind, kFootstepsShown)) {
    Json record = FriendRecord(tx, id, true);
    if (!record.is_null()) map[std::to_string(id)] = std::move(record);
  }
  return map;
}

Message StrangerList(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  return Message::Ok(Json{{"helpedUserList", FootstepMap(c.tx(), c.userId(), store::Footstep::kHelp)},
                          {"visitedUserList", FootstepMap(c.tx(), c.userId(), store::Footstep::kVisit)}});
}

// The sizes of a player's three maps as the client counts them.
struct MapSizes {
  std::int64_t friends = 0, fans = 0, following = 0;
};
MapSizes SizesOf(store::Transaction& tx, std::int64_t userId) {
  const std::vector<std::int64_t> following = store::Following(tx, userId);
  std::set<std::int64_t> fans;
  for (const store::Fan& f : store::Fans(tx, userId)) fans.insert(f.userId);
  MapSizes s;
  for (std::int64_t id : following) (fans.contains(id) ? s.friends : s.following) += 1;
  s.fans = static_cast<std::int64_t>(fans.size()) - s.friends;
  return s;
}

int FollowCode(Context& c, const ProfileContent& limits) {
  auto target = IntParam(c, 1);
  if (!target || *target == c.userId() || !store::LoadPlayer(c.tx(), *target)) return kTargetNotFound;
  const bool back = store::Follows(c.tx(), *target, c.userId());
  if (store::Follows(c.tx(), c.userId(), *target)) return back ? kBecameFriends : kFollowed;
  const MapSizes mine = SizesOf(c.tx(), c.userId()), theirs = SizesOf(c.tx(), *target);
  if (back) {
    if (mine.friends >= limits.friendsLimit()) return kFriendsFull;
    if (theirs.friends >= limits.friendsLimit()) return kTargetFriendsFull;
  } else {
    if (mine.following >= limits.followingLimit()) return kFollowingFull;
    if (theirs.fans >= limits.fansLimit()) return kTargetFansFull;
  }
  store::SaveFollow(c.tx(), c.userId(), *target, c.gmt());
  return back ? kBecameFriends : kFollowed;
}

Message Follow(Context& c, const ProfileContent& limits) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  return Message::Map(Json(FollowCode(c, limits)));
}

Message Unfollow(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto target = IntParam(c, 1);
  if (!target) return BadParameter("parameter 2 is not a user id");
  store::DeleteFollow(c.tx(), c.userId(), *target);
  return Message::Ok(Json{{"result", kFollowed}});
}

Message RemoveFan(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto fan = IntParam(c, 1);
  if (!fan) return BadParameter("parameter 2 is not a user id");
  store::DeleteFollow(c.tx(), *fan, c.userId());
  return Message::Ok(Json{{"result", kFollowed}});
}

Message SearchWithCode(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto code = TextParam(c, 1);
  if (!code) return BadParameter("parameter 2 is not a friend code");
  std::optional<std::int64_t> found;
  if (code->size() <= kMaxCodeBytes) found = store::FindByFriendCode(c.tx(), *code);
  Json record = found ? FriendRecord(c.tx(), *found, true) : Json();
  if (record.is_null()) return Message::Ok(Json{{"status", kCodeWrong}});
  return Message::Ok(Json{{"status", kFollowed}, {"info", std::move(record)}});
}

// The ids of a parameter that must be a list of user ids, at most `limit` of them.
std::optional<std::vector<std::int64_t>> IdList(const Context& c, std::size_t index, std::size_t limit) {
  const Json* ids = ParamOf(c, index);
  if (!ids || !ids->is_array() || ids->size() > limit) return std::nullopt;
  std::vector<std::int64_t> out;
  for (const Json& id : *ids) {
    if (!id.is_number_integer()) return std::nullopt;
    out.push_back(id.get<std::int64_t>());
  }
  return out;
}

Message UserSocialInfo(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto ids = IdList(c, 1, kMaxSocialIds);
  if (!ids) return BadParameter("parameter 2 is not a list of at most 20 user ids");
  Json found = Json::object();
  for (std::int64_t id : *ids) {
    auto player = store::LoadPlayer(c.tx(), id);
    if (!player) continue;
    Json record = SocialRecord(*player);
    record["headImgId"] = FriendRecord(c.tx(), id, true)["headImgId"];
    found[std::to_string(id)] = id == c.userId() ? std::move(record) : ForOthers(std::move(record));
  }
  return Message::Map(std::move(found));
}

Message Interaction(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto ids = IdList(c, 1, kMaxInteractionIds);
  if (!ids || ids->empty()) return BadParameter("parameter 2 is not a list of 1 to 200 user ids");
  Json found = Json::object();
  for (std::int64_t id : *ids) {
    if (!store::LoadPlayer(c.tx(), id)) continue;
    std::int64_t calls = 0;
    for (const store::Tree& t : store::LoadTrees(c.tx(), id)) calls += t.canRevive == 1 ? 1 : 0;
    Json counters = Json::object();
    if (calls > 0) counters["treeHelp"] = calls;
    found[std::to_string(id)] = std::move(counters);
  }
  return Message::Map(std::move(found));
}

// Codes of 8 characters without the ones easily mistaken for each other.
std::string NewCode() {
  static std::mutex lock;
  static std::mt19937_64 rng{std::random_device{}()};
  static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::lock_guard<std::mutex> hold(lock);
  std::string code;
  for (int i = 0; i < 8; ++i) code += kAlphabet[std::uniform_int_distribution<std::size_t>(0, kAlphabet.size() - 1)(rng)];
  return code;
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

std::string EnsureFriendCode(store::Transaction& tx, std::int64_t userId) {
  if (auto code = store::LoadFriendCode(tx, userId)) return *code;
  for (;;) {
    std::string code = NewCode();
    if (store::SaveFriendCode(tx, userId, code)) return code;
  }
}

void RegisterSocialApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("friend.getFBFriendsInfo", Access::kSession,
               [content](Context& c) { return FacebookFriends(c, *content); });
  // Loading the list marks the fans seen.
  api.Register("friend.getUserFriends", Access::kSession, [](Context& c) { return UserFriends(c); });
  api.Register("friend.getStrangerList", Access::kSession, [](Context& c) { return StrangerList(c); },
               Effect::kReadOnly);
  api.Register("friend.follow", Access::kSession, [content](Context& c) { return Follow(c, content->profile()); });
  api.Register("friend.unfollow", Access::kSession, [](Context& c) { return Unfollow(c); });
  api.Register("friend.removeFans", Access::kSession, [](Context& c) { return RemoveFan(c); });
  api.Register("friend.searchWithCode", Access::kSession, [](Context& c) { return SearchWithCode(c); },
               Effect::kReadOnly);
  api.Register("friend.getUserSocialInfo", Access::kSession, [](Context& c) { return UserSocialInfo(c); },
               Effect::kReadOnly);
  api.Register("game.getInteraction", Access::kSession, [](Context& c) { return Interaction(c); }, Effect::kReadOnly);
}

}  // namespace server
