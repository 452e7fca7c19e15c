// The "guilds" section of a seed file (see seed.h): one row per guild, its players named as in
// the "players" section (or already in the store):
//   {"name": "Tulip & Co",            the guild name, under the rules of "coc.create"
//    "chairman": "ann",               required
//    "vice": ["bob"], "members": ["cid"],  further members (the chairman and vice chairmen count)
//    "exp": 0,                        guild experience; the level follows from Bm_coc_levelConfig
//    "joinType": 2, "joinLevel": 1,   1 everyone, 2 by application, 3 by invitation; 0..max level
//    "logo": 1, "country": 1,         rows of Bm_coc_logoConfig / Bm_coc_countryConfig
//    "requests": [{"player": "dan", "ago": 60}],   applications, made `ago` seconds before now
//    "invites": [{"player": "eve", "by": "ann"}]}  invitations by a member (the chairman by default)
// A player is in one guild at most; the members fit the level's cap; an applicant or invited
// player is in no guild.
#include <algorithm>
#include <set>
#include <string>

#include "server/api/guild_records.h"
#include "server/api/seed.h"
#include "server/store/guild.h"

namespace server {
namespace {

using wire::Json;

constexpr std::int64_t kSeedJoinEveryone = 1, kSeedJoinInvite = 3;

struct GuildSeedRow {
  SeedContext& seed;
  const Json& row;
  std::string error;

  std::optional<std::int64_t> Player(const Json& name) {
    if (!name.is_string()) {
      error = "a player is not named by a text";
      return std::nullopt;
    }
    auto id = seed.PlayerId(name.get<std::string>());
    if (!id) error = "no player " + name.get<std::string>();
    return id;
  }
  bool Int(const char* name, std::int64_t& out, std::int64_t min, std::int64_t max) {
    auto it = row.find(name);
    if (it == row.end()) return true;
    if (!it->is_number_integer() || it->get<std::int64_t>() < min || it->get<std::int64_t>() > max) {
      error = std::string(name) + " is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
      return false;
    }
    out = it->get<std::int64_t>();
    return true;
  }
  const Json* ListOf(const char* name) {
    static const Json kEmpty = Json::array();
    auto it = row.find(name);
    if (it == row.end()) return &kEmpty;
    if (!it->is_array()) {
      error = std::string(name) + " is not a list";
      return nullptr;
    }
    return &*it;
  }
};

// Writes the row's guild; an empty text, else the reason.
std::string SeedGuild(SeedContext& seed, const Json& row) {
  static const std::set<std::string> kMembers = {"name", "chairman", "vice", "members", "exp", "joinType",
                                                 "joinLevel", "logo", "country", "requests", "invites"};
  if (!row.is_object()) return "the row is not an object";
  for (auto it = row.begin(); it != row.end(); ++it)
    if (!kMembers.contains(it.key())) return "no member " + it.key() + " in a guild row";
  const GuildContent& rules = seed.content().guild();
  store::Transaction& tx = seed.tx();
  GuildSeedRow r{seed, row, {}};

  store::Guild g;
  if (!row.contains("name") || !row["name"].is_string()) return "name is not a text";
  g.name = row["name"].get<std::string>();
  if (CheckGuildName(seed.content(), g.name) != 0) return "name \"" + g.name + "\" is not a guild name";
  if (store::GuildNameTaken(tx, g.name)) return "a guild is named \"" + g.name + "\" already";
  g.logoId = rules.initLogo();
  g.countryId = rules.initCountry();
  g.joinType = rules.initJoinType();
  g.joinLevelRequire = rules.initJoinLevel();
  const std::int64_t maxPlayerLevel = std::max(1, seed.content().farm().levels().MaxLevel());
  if (!r.Int("exp", g.exp, 0, INT32_MAX) || !r.Int("joinType", g.joinType, kSeedJoinEveryone, kSeedJoinInvite) ||
      !r.Int("joinLevel", g.joinLevelRequire, 0, maxPlayerLevel) || !r.Int("logo", g.logoId, 0, INT32_MAX) ||
      !r.Int("country", g.countryId, 0, INT32_MAX))
    return r.error;
  if (!rules.HasLogo(g.logoId)) return "logo " + std::to_string(g.logoId) + " has no Bm_coc_logoConfig row";
  if (!rules.HasCountry(g.countryId)) return "country " + std::to_string(g.countryId) + " has no Bm_coc_countryConfig row";
  g.level = rules.LevelAfter(1, g.exp);
  g.createTime = g.lastTime = seed.now();

  if (!row.contains("chairman")) return "chairman is missing";
  auto chairman = r.Player(row["chairman"]);
  if (!chairman) return r.error;
  g.chairmanUserId = *chairman;
  std::vector<std::int64_t> members = {*chairman};
  const Json* vice = r.ListOf("vice");
  const Json* plain = r.ListOf("members");
  if (!vice || !plain) return r.error;
  for (const Json* list : {vice, plain})
    for (const Json& name : *list) {
      auto id = r.Player(name);
      if (!id) return r.error;
      if (std::find(members.begin(), members.end(), *id) != members.end())
        return "player " + name.get<std::string>() + " is listed twice";
      members.push_back(*id);
      if (list == vice) g.viceChairmen.push_back(*id);
    }
  for (std::int64_t id : members)
    if (store::MemberOf(tx, id)) return "player " + std::to_string(id) + " is in a guild already";
  if (std::int64_t(members.size()) > rules.MemberLimit(g.level))
    return std::to_string(members.size()) + " members are more than a level " + std::to_string(g.level) +
           " guild holds";
  g.cocId = store::InsertGuild(tx, g);
  for (std::int64_t id : members) store::AddMember(tx, {id, g.cocId, seed.now()});

  const Json* requests = r.ListOf("requests");
  const Json* invites = r.ListOf("invites");
  if (!requests || !invites) return r.error;
  for (const Json& q : *requests) {
    if (!q.is_object() || !q.contains("player")) return "a request is not {\"player\", \"ago\"}";
    auto id = r.Player(q["player"]);
    if (!id) return r.error;
    if (store::MemberOf(tx, *id)) return "applicant " + q["player"].get<std::string>() + " is in a guild";
    const Json ago = q.value("ago", Json(0));
    if (!ago.is_number_integer() || ago.get<std::int64_t>() < 0) return "a request's ago is not a count of seconds";
    store::SaveRequest(tx, {*id, g.cocId, seed.now() - ago.get<std::int64_t>()});
  }
  for (const Json& i : *invites) {
    if (!i.is_object() || !i.contains("player")) return "an invite is not {\"player\", \"by\"}";
    auto id = r.Player(i["player"]);
    if (!id) return r.error;
    if (store::MemberOf(tx, *id)) return "invited player " + i["player"].get<std::string>() + " is in a guild";
    std::int64_t by = *chairman;
    if (i.contains("by")) {
      auto inviter = r.Player(i["by"]);
      if (!inviter) return r.error;
      if (std::find(members.begin(), members.end(), *inviter) == members.end()) return "an inviter is no member";
      by = *inviter;
    }
    store::SaveInvite(tx, {*id, g.cocId, by, seed.now()});
  }
  return "";
}

}  // namespace

std::optional<SeedRefusal> SeedGuilds(SeedContext& seed, const Json& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (std::string why = SeedGuild(seed, rows[i]); !why.empty())
      return SeedRefusal{"guilds[" + std::to_string(i) + "]", why};
  return std::nullopt;
}

}  // namespace server
