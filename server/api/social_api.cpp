// "friend.getFBFriendsInfo" ([user id, [Facebook ids]]): the players whose account is bound to
// one of the ids, as a map from user id text to their social record. Ids of nobody are left out.
#include <string>

#include "server/api/catalogue.h"
#include "server/api/params.h"
#include "server/store/players.h"

namespace server {
namespace {

constexpr std::size_t kMaxIds = 500;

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
    if (auto player = store::LoadPlayer(c.tx(), *userId)) found[std::to_string(*userId)] = SocialRecord(*player);
  }
  return Message::Map(std::move(found));
}

}  // namespace

void RegisterSocialApis(Api& api, const GameApiOptions&) {
  api.Register("friend.getFBFriendsInfo", Access::kSession, [](Context& c) { return FacebookFriends(c); });
}

}  // namespace server
