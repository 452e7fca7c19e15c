// "friend.getFBFriendsInfo" ([user id, [Facebook ids]]): the players whose account is bound to
// one of the ids, as a map from user id text to their social record. Ids of nobody are left out.
// The caller's own record is complete; another player's record keeps every member the client
// reads, but only what another player may see is filled in (as a town visit shows): the balances
// are sent as 0.
#include <set>
#include <string>
#include <string_view>

#include "server/api/catalogue.h"
#include "server/api/params.h"
#include "server/store/players.h"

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

}  // namespace

void RegisterSocialApis(Api& api, const GameApiOptions&) {
  api.Register("friend.getFBFriendsInfo", Access::kSession, [](Context& c) { return FacebookFriends(c); });
}

}  // namespace server
