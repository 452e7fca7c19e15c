// The guild membership calls ("coc.*"). Every call is [user, ...] and acts for the session's user.
// A refusal the game knows (full, too low, no right, ...) is a normal answer whose "status" is a
// guild return id and changes nothing; a malformed request is a code. Answers:
//   coc.check [user]                      {status 1}
//   coc.memberList [user]                 {status, cocInfo, memberList, requestedList}: 1, or 17
//                                         without a guild; applications younger than a day
//   coc.recommendedList [user, offset, n] {status, recommendedList, requestedCocList}: guilds
//                                         with members, the own guild left out, ordered with the
//                                         guilds the caller applied to first, then by id; `offset`
//                                         counts the guilds already listed, n is 1..50 (20 when
//                                         absent); requestedCocList holds the page's guilds the
//                                         caller applied to; status 2 for a caller in a guild
//                                         (the guildless window then hands over), else 1
//   coc.requestedList [user]              {status 1 or 2 as above, requestedCocList}
//   coc.search [user, cocId]              {status 1, cocInfo} or {status 9}
//   coc.request [user, cocId]             {status, lastQuitTime}: 9 no guild, 2 in a guild,
//                                         5 within a day of leaving, 30 invitation only, 11 applied
//                                         already, 7 level too low, 4 full, then Everyone joins at
//                                         once (18) and Request files an application (1) unless the
//                                         caller's (10) or the guild's (15) pending applications are
//                                         at their limit
//   coc.cancelRequest [user, cocId]       {userId, cocId}
//   coc.create [user, encoded name]       {status, cocId, lastQuitTime}: 2 in a guild, 5 within a
//                                         day of leaving, 3 name taken; a refused name or too few
//                                         coins is a code; the coins are taken here
//   coc.exit [user]                       {status}: 17, 6 for the chairman (hand over or dissolve)
//   coc.dissolution [user]                {status}: 17, 6 unless chairman
//   coc.saveOperate [user, logo, joinType, levelLimit, country]  {status}: 17, 6 unless chairman
//                                         or vice chairman; values outside the tables are a code
//   coc.confirm / coc.refuse [user, other]              {status(, lastQuitTime)}
//   coc.authorizeChairman / ViceChairman / Member, coc.remove [user, other]  {status}
//   coc.invite [user, other]              {status, lastQuitTime}
//   coc.getInviteList [user]              {inviteList}
//   coc.confirmInvite / coc.cancelInvite [user, cocId]  {status}
// Who may act on whom follows the guild's permission matrix: the chairman confirms and refuses
// applications, promotes, demotes, hands over and removes vice chairmen and members; a vice
// chairman confirms and refuses applications and removes members; officers invite.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/guild_records.h"
#include "server/api/params.h"
#include "server/api/robot.h"
#include "server/store/chat.h"
#include "server/store/guild.h"
#include "server/store/players.h"
#include "server/store/profile.h"
#include "server/wire/codec.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// The guild return ids the client maps per call.
enum CocReturn : int {
  kCocSuccess = 1,
  kCocJoined = 2,
  kCocNameRepeated = 3,
  kCocFull = 4,
  kCocCoolDown = 5,
  kCocPermissionDenied = 6,
  kCocLowerLevel = 7,
  kCocNotExist = 9,
  kCocSelfReqLimited = 10,
  kCocRequired = 11,
  kCocCancelReq = 12,
  kCocViceFull = 13,
  kCocIsVice = 14,
  kCocReqLimit = 15,
  kCocNotInCoc = 17,
  kCocJoinedImmediately = 18,
  kCocNotInSameCoc = 19,
  kCocCanNotRequest = 30,
};

enum CocJoinType : std::int64_t { kJoinEveryone = 1, kJoinRequest = 2, kJoinInvite = 3 };
enum class CocRight { kNone, kChairman, kVice, kMember };

constexpr std::int64_t kPersonalRequestLimit = 5;  // pending applications of one player
constexpr std::int64_t kGuildRequestLimit = 50;    // pending applications to one guild
constexpr std::int64_t kViceChairmanLimit = 3;
constexpr std::int64_t kPageDefault = 20, kPageMost = 50;

Message CocStatus(int status, Json more = Json::object()) {
  Json out{{"status", status}};
  for (auto it = more.begin(); it != more.end(); ++it) out[it.key()] = it.value();
  return Message::Ok(std::move(out));
}

std::int64_t CocQuitTime(store::Transaction& tx, std::int64_t userId) {
  return store::LastDeparture(tx, userId).value_or(-1);
}

bool CocWaiting(store::Transaction& tx, std::int64_t userId, std::int64_t now) {
  auto quit = store::LastDeparture(tx, userId);
  return quit && now < *quit + kRejoinWait;
}

CocRight CocRightIn(const store::Guild& g, std::int64_t userId, bool member) {
  if (g.chairmanUserId == userId) return CocRight::kChairman;
  for (std::int64_t v : g.viceChairmen)
    if (v == userId) return CocRight::kVice;
  return member ? CocRight::kMember : CocRight::kNone;
}

bool CocOfficer(CocRight r) { return r == CocRight::kChairman || r == CocRight::kVice; }

// The caller's guild, when the caller is in one.
struct CocMembership {
  store::GuildMember member;
  store::Guild guild;
  CocRight right = CocRight::kNone;
};

std::optional<CocMembership> CocCallerGuild(Context& c) {
  auto member = store::MemberOf(c.tx(), c.userId());
  if (!member) return std::nullopt;
  auto guild = store::LoadGuild(c.tx(), member->cocId);
  if (!guild) return std::nullopt;
  CocMembership m{*member, *guild, CocRight::kNone};
  m.right = CocRightIn(*guild, c.userId(), true);
  return m;
}

// Adds the player to the guild: pending applications and invitations go.
void CocJoin(Context& c, std::int64_t userId, std::int64_t cocId) {
  store::AddMember(c.tx(), {userId, cocId, c.gmt()});
  store::DeleteRequestsOf(c.tx(), userId);
  store::DeleteInvitesOf(c.tx(), userId);
}

// Takes the player out of the guild's member and officer lists and starts the wait.
void CocLeave(Context& c, store::Guild& guild, std::int64_t userId) {
  store::RemoveMember(c.tx(), userId);
  std::erase(guild.viceChairmen, userId);
  store::SaveGuild(c.tx(), guild);
  store::SaveDeparture(c.tx(), userId, c.gmt());
}

bool CocFull(Context& c, const GameContent& content, const store::Guild& g) {
  return store::MemberCount(c.tx(), g.cocId) >= content.guild().MemberLimit(g.level);
}

std::int64_t CocPlayerLevel(Context& c, std::int64_t userId) {
  auto p = store::LoadPlayer(c.tx(), userId);
  return p ? p->level : 0;
}

Json CocGuildMap(Context& c, const std::vector<store::Guild>& guilds) {
  Json map = Json::object();
  for (const store::Guild& g : guilds) map[std::to_string(g.cocId)] = CocRecord(c.tx(), g);
  return map;
}

// The guilds the caller has applied to, oldest id first.
std::vector<store::Guild> CocAppliedGuilds(Context& c) {
  std::vector<store::Guild> out;
  for (const store::GuildRequest& r : store::RequestsOf(c.tx(), c.userId(), c.gmt() - kRequestLifetime + 1))
    if (auto g = store::LoadGuild(c.tx(), r.cocId)) out.push_back(*g);
  return out;
}

// ---- Guild names ---------------------------------------------------------------------------

// The decoded, trimmed name, or the refusal.
std::variant<std::string, Message> CocGuildName(const GameContent& content, const std::string& encoded) {
  auto decoded = wire::PercentDecode(encoded, false);
  if (!decoded) return Message::Fail(codes::kGuildNameInvalid, "the guild name is not percent-encoded");
  std::string name = std::move(*decoded);
  if (int code = CheckGuildName(content, name)) return Message::Fail(code, "the guild name is refused");
  return name;
}

// ---- Calls -----------------------------------------------------------------------------------

Message CocCheck(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  return CocStatus(kCocSuccess);
}

Message CocMemberList(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto m = CocCallerGuild(c);
  if (!m) return CocStatus(kCocNotInCoc);
  Json members = Json::object();
  for (const store::GuildMember& member : store::Members(c.tx(), m->guild.cocId))
    members[std::to_string(member.userId)] = MemberRecord(c.tx(), member);
  Json requested = Json::object();
  for (const store::GuildRequest& r : store::RequestsFor(c.tx(), m->guild.cocId, c.gmt() - kRequestLifetime + 1)) {
    auto p = store::LoadPlayer(c.tx(), r.userId);
    if (!p) continue;
    requested[std::to_string(r.userId)] =
        Json{{"userId", r.userId}, {"townName", Quoted(p->townName)}, {"level", p->level}, {"reqTime", r.reqTime}};
  }
  return CocStatus(kCocSuccess, Json{{"cocInfo", CocRecord(c.tx(), m->guild)},
                                  {"memberList", std::move(members)},
                                  {"requestedList", std::move(requested)}});
}

Message CocRecommendedList(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto offset = IntParam(c, 1);
  if (!offset || *offset < 0) return BadParameter("parameter 2 is not a count of guilds listed");
  std::int64_t rows = kPageDefault;
  if (ParamOf(c, 2)) {
    auto n = IntParam(c, 2);
    if (!n || *n < 1) return BadParameter("parameter 3 is not a page size");
    rows = std::min(*n, kPageMost);
  }
  auto own = store::MemberOf(c.tx(), c.userId());
  const std::int64_t ownId = own ? own->cocId : -1;
  // The guilds applied to come first, then the rest by id; the page is a window on that order.
  std::vector<store::Guild> applied = CocAppliedGuilds(c);
  std::erase_if(applied, [&](const store::Guild& g) { return g.cocId == ownId; });
  std::vector<store::Guild> page, pageApplied;
  for (std::int64_t i = *offset; i < std::int64_t(applied.size()) && std::int64_t(page.size()) < rows; ++i) {
    page.push_back(applied[std::size_t(i)]);
    pageApplied.push_back(applied[std::size_t(i)]);
  }
  if (std::int64_t(page.size()) < rows) {
    const std::int64_t rest = std::max<std::int64_t>(0, *offset - std::int64_t(applied.size()));
    for (store::Guild& g : store::ListGuilds(c.tx(), ownId, c.userId(), c.gmt() - kRequestLifetime + 1, rest,
                                             rows - std::int64_t(page.size())))
      page.push_back(std::move(g));
  }
  return CocStatus(own ? kCocJoined : kCocSuccess,
                   Json{{"recommendedList", CocGuildMap(c, page)}, {"requestedCocList", CocGuildMap(c, pageApplied)}});
}

Message CocRequestedList(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  const int status = store::MemberOf(c.tx(), c.userId()) ? kCocJoined : kCocSuccess;
  return CocStatus(status, Json{{"requestedCocList", CocGuildMap(c, CocAppliedGuilds(c))}});
}

std::optional<std::int64_t> CocGuildIdParam(Context& c) { return IntParam(c, 1); }

Message CocSearch(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = CocGuildIdParam(c);
  if (!id) return BadParameter("parameter 2 is not a guild id");
  auto g = store::LoadGuild(c.tx(), *id);
  if (!g) return CocStatus(kCocNotExist);
  return CocStatus(kCocSuccess, Json{{"cocInfo", CocRecord(c.tx(), *g)}});
}

Message CocRequest(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = CocGuildIdParam(c);
  if (!id) return BadParameter("parameter 2 is not a guild id");
  const Json quit{{"lastQuitTime", CocQuitTime(c.tx(), c.userId())}};
  auto g = store::LoadGuild(c.tx(), *id);
  if (!g) return CocStatus(kCocNotExist, quit);
  if (store::MemberOf(c.tx(), c.userId())) return CocStatus(kCocJoined, quit);
  if (CocWaiting(c.tx(), c.userId(), c.gmt())) return CocStatus(kCocCoolDown, quit);
  if (g->joinType == kJoinInvite) return CocStatus(kCocCanNotRequest, quit);
  const std::int64_t since = c.gmt() - kRequestLifetime + 1;
  if (auto r = store::FindRequest(c.tx(), c.userId(), g->cocId); r && r->reqTime >= since)
    return CocStatus(kCocRequired, quit);
  if (CocPlayerLevel(c, c.userId()) < g->joinLevelRequire) return CocStatus(kCocLowerLevel, quit);
  if (CocFull(c, content, *g)) return CocStatus(kCocFull, quit);
  if (g->joinType == kJoinEveryone) {
    CocJoin(c, c.userId(), g->cocId);
    return CocStatus(kCocJoinedImmediately, quit);
  }
  if (std::int64_t(store::RequestsOf(c.tx(), c.userId(), since).size()) >= kPersonalRequestLimit)
    return CocStatus(kCocSelfReqLimited, quit);
  if (std::int64_t(store::RequestsFor(c.tx(), g->cocId, since).size()) >= kGuildRequestLimit)
    return CocStatus(kCocReqLimit, quit);
  store::SaveRequest(c.tx(), {c.userId(), g->cocId, c.gmt()});
  return CocStatus(kCocSuccess, quit);
}

Message CocCancelRequest(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = CocGuildIdParam(c);
  if (!id) return BadParameter("parameter 2 is not a guild id");
  store::DeleteRequest(c.tx(), c.userId(), *id);
  return Message::Ok(Json{{"userId", c.userId()}, {"cocId", *id}});
}

Message CocCreate(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto encoded = TextParam(c, 1);
  if (!encoded) return BadParameter("parameter 2 is not a guild name");
  const Json quit{{"cocId", -1}, {"lastQuitTime", CocQuitTime(c.tx(), c.userId())}};
  if (store::MemberOf(c.tx(), c.userId())) return CocStatus(kCocJoined, quit);
  if (CocWaiting(c.tx(), c.userId(), c.gmt())) return CocStatus(kCocCoolDown, quit);
  auto name = CocGuildName(content, *encoded);
  if (auto* refusal = std::get_if<Message>(&name)) return *refusal;
  const std::string& text = std::get<std::string>(name);
  if (store::GuildNameTaken(c.tx(), text)) return CocStatus(kCocNameRepeated, quit);
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  const std::vector<Cost> cost = {{Cost::kCoins, 0, content.guild().createGold()}};
  if (int code = CheckFunds(c.tx(), *player, cost)) return Message::Fail(code, "too few coins to found a guild");
  Charge(c.tx(), content, *player, cost, c.gmt());
  store::Guild g;
  g.name = text;
  g.logoId = content.guild().initLogo();
  g.countryId = content.guild().initCountry();
  g.level = content.guild().LevelAfter(1, 0);
  g.joinType = content.guild().initJoinType();
  g.joinLevelRequire = content.guild().initJoinLevel();
  g.createTime = g.lastTime = c.gmt();
  g.chairmanUserId = c.userId();
  const std::int64_t id = store::InsertGuild(c.tx(), g);
  CocJoin(c, c.userId(), id);
  return CocStatus(kCocSuccess, Json{{"cocId", id}, {"lastQuitTime", quit["lastQuitTime"]}});
}

Message CocExit(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto m = CocCallerGuild(c);
  if (!m) return CocStatus(kCocNotInCoc);
  if (m->right == CocRight::kChairman) return CocStatus(kCocPermissionDenied);
  CocLeave(c, m->guild, c.userId());
  return CocStatus(kCocSuccess);
}

Message CocDissolution(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto m = CocCallerGuild(c);
  if (!m) return CocStatus(kCocNotInCoc);
  if (m->right != CocRight::kChairman) return CocStatus(kCocPermissionDenied);
  store::DeleteGuild(c.tx(), m->guild.cocId);
  store::DeleteChats(c.tx(), m->guild.cocId);
  store::SaveDeparture(c.tx(), c.userId(), c.gmt());
  return CocStatus(kCocSuccess);
}

Message CocSaveOperate(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto logo = IntParam(c, 1), type = IntParam(c, 2), level = IntParam(c, 3), country = IntParam(c, 4);
  if (!logo || !type || !level || !country) return BadParameter("the guild settings are not four numbers");
  auto m = CocCallerGuild(c);
  if (!m) return CocStatus(kCocNotInCoc);
  if (!CocOfficer(m->right)) return CocStatus(kCocPermissionDenied);
  const std::int64_t maxPlayerLevel = std::max(1, content.farm().levels().MaxLevel());
  if (!content.guild().HasLogo(*logo) || *type < kJoinEveryone || *type > kJoinInvite || *level < 0 ||
      *level > maxPlayerLevel || !content.guild().HasCountry(*country))
    return Message::Fail(codes::kGuildSettingInvalid, "a guild setting is not a value of the tables");
  m->guild.logoId = *logo;
  m->guild.joinType = *type;
  m->guild.joinLevelRequire = *level;
  m->guild.countryId = *country;
  m->guild.lastTime = c.gmt();
  store::SaveGuild(c.tx(), m->guild);
  return CocStatus(kCocSuccess);
}

// The member operations on another player: [user, other].
struct CocTarget {
  std::int64_t userId = 0;
  std::optional<store::GuildMember> member;
};

std::variant<CocTarget, Message> CocReadTarget(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto other = IntParam(c, 1);
  if (!other) return BadParameter("parameter 2 is not a user id");
  return CocTarget{*other, store::MemberOf(c.tx(), *other)};
}

Message CocConfirm(Context& c, const GameContent& content) {
  auto read = CocReadTarget(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  const CocTarget& t = std::get<CocTarget>(read);
  const Json quit{{"lastQuitTime", CocQuitTime(c.tx(), t.userId)}};
  auto m = CocCallerGuild(c);
  if (!m || !CocOfficer(m->right)) return CocStatus(kCocPermissionDenied, quit);
  auto r = store::FindRequest(c.tx(), t.userId, m->guild.cocId);
  if (!r || r->reqTime < c.gmt() - kRequestLifetime + 1) return CocStatus(kCocCancelReq, quit);
  if (t.member) {
    store::DeleteRequest(c.tx(), t.userId, m->guild.cocId);
    return CocStatus(kCocJoined, quit);
  }
  if (CocWaiting(c.tx(), t.userId, c.gmt())) return CocStatus(kCocCoolDown, quit);
  if (CocPlayerLevel(c, t.userId) < m->guild.joinLevelRequire) return CocStatus(kCocLowerLevel, quit);
  if (CocFull(c, content, m->guild)) return CocStatus(kCocReqLimit, quit);
  CocJoin(c, t.userId, m->guild.cocId);
  return CocStatus(kCocSuccess, quit);
}

Message CocRefuse(Context& c) {
  auto read = CocReadTarget(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  const CocTarget& t = std::get<CocTarget>(read);
  auto m = CocCallerGuild(c);
  if (!m || !CocOfficer(m->right)) return CocStatus(kCocPermissionDenied);
  store::DeleteRequest(c.tx(), t.userId, m->guild.cocId);
  return CocStatus(kCocSuccess);
}

// The caller's guild and the target's right in it, for the officer operations.
struct CocOperation {
  CocMembership caller;
  CocRight target = CocRight::kNone;
};

std::variant<CocOperation, Message> CocReadOperation(Context& c, const CocTarget& t) {
  auto m = CocCallerGuild(c);
  if (!m) return CocStatus(kCocNotInCoc);
  const bool sameGuild = t.member && t.member->cocId == m->guild.cocId;
  return CocOperation{*m, sameGuild ? CocRightIn(m->guild, t.userId, true) : CocRight::kNone};
}

template <typename Body>
Message CocOfficerOperation(Context& c, Body body) {
  auto read = CocReadTarget(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  const CocTarget& t = std::get<CocTarget>(read);
  auto op = CocReadOperation(c, t);
  if (auto* refusal = std::get_if<Message>(&op)) return *refusal;
  return body(std::get<CocOperation>(op), t);
}

Message CocAuthorizeChairman(Context& c) {
  return CocOfficerOperation(c, [&](CocOperation& op, const CocTarget& t) {
    const CocRight r = op.target;
    if (op.caller.right != CocRight::kChairman || (r != CocRight::kVice && r != CocRight::kMember))
      return CocStatus(kCocPermissionDenied);
    op.caller.guild.chairmanUserId = t.userId;
    std::erase(op.caller.guild.viceChairmen, t.userId);
    store::SaveGuild(c.tx(), op.caller.guild);
    return CocStatus(kCocSuccess);
  });
}

Message CocAuthorizeViceChairman(Context& c) {
  return CocOfficerOperation(c, [&](CocOperation& op, const CocTarget& t) {
    if (op.caller.right != CocRight::kChairman) return CocStatus(kCocPermissionDenied);
    if (op.target == CocRight::kVice) return CocStatus(kCocIsVice);
    if (op.target != CocRight::kMember) return CocStatus(kCocPermissionDenied);
    if (std::int64_t(op.caller.guild.viceChairmen.size()) >= kViceChairmanLimit) return CocStatus(kCocViceFull);
    op.caller.guild.viceChairmen.push_back(t.userId);
    store::SaveGuild(c.tx(), op.caller.guild);
    return CocStatus(kCocSuccess);
  });
}

Message CocAuthorizeMember(Context& c) {
  return CocOfficerOperation(c, [&](CocOperation& op, const CocTarget& t) {
    if (op.caller.right != CocRight::kChairman || op.target != CocRight::kVice) return CocStatus(kCocPermissionDenied);
    std::erase(op.caller.guild.viceChairmen, t.userId);
    store::SaveGuild(c.tx(), op.caller.guild);
    return CocStatus(kCocSuccess);
  });
}

Message CocRemove(Context& c) {
  return CocOfficerOperation(c, [&](CocOperation& op, const CocTarget& t) {
    if (op.target == CocRight::kNone) return CocStatus(kCocNotInSameCoc);
    const bool allowed = (op.caller.right == CocRight::kChairman &&
                          (op.target == CocRight::kVice || op.target == CocRight::kMember)) ||
                         (op.caller.right == CocRight::kVice && op.target == CocRight::kMember);
    if (!allowed) return CocStatus(kCocPermissionDenied);
    CocLeave(c, op.caller.guild, t.userId);
    return CocStatus(kCocSuccess);
  });
}

// The feature whose unlock opens guild invitations to a player.
constexpr int kInviteFeature = 17000021;

Message CocInvite(Context& c, const GameContent& content) {
  auto read = CocReadTarget(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  const CocTarget& t = std::get<CocTarget>(read);
  const Json quit{{"lastQuitTime", CocQuitTime(c.tx(), t.userId)}};
  auto m = CocCallerGuild(c);
  if (!m || !CocOfficer(m->right)) return CocStatus(kCocPermissionDenied, quit);
  if (Json robot = GlobalRobotInfo(content); robot.value("userId", std::int64_t{0}) == t.userId || !store::LoadPlayer(c.tx(), t.userId))
    return Message::Fail(codes::kGuildPlayerUnknown, "no player who can join a guild has that id");
  if (t.member) return CocStatus(kCocJoined, quit);
  if (CocWaiting(c.tx(), t.userId, c.gmt())) return CocStatus(kCocCoolDown, quit);
  // The invitation is open only once the invited player's level has opened the invite feature.
  const int level = CocPlayerLevel(c, t.userId);
  if (level < m->guild.joinLevelRequire || level < content.map().FeatureLevel(kInviteFeature))
    return CocStatus(kCocLowerLevel, quit);
  if (CocFull(c, content, m->guild)) return CocStatus(kCocFull, quit);
  store::SaveInvite(c.tx(), {t.userId, m->guild.cocId, c.userId(), c.gmt()});
  store::RaiseFlag(c.tx(), t.userId, "cocInvite");
  return CocStatus(kCocSuccess, quit);
}

Message CocInviteList(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  Json list = Json::object();
  for (const store::GuildInvite& i : store::InvitesOf(c.tx(), c.userId())) {
    auto g = store::LoadGuild(c.tx(), i.cocId);
    if (!g) continue;
    auto inviter = store::LoadPlayer(c.tx(), i.inviterId);
    list[std::to_string(i.cocId)] = Json{{"cocId", i.cocId},
                                         {"cocName", Quoted(g->name)},
                                         {"userId", i.inviterId},
                                         {"userName", Quoted(inviter ? inviter->townName : "")}};
  }
  return Message::Ok(Json{{"inviteList", std::move(list)}});
}

Message CocConfirmInvite(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = CocGuildIdParam(c);
  if (!id) return BadParameter("parameter 2 is not a guild id");
  auto g = store::LoadGuild(c.tx(), *id);
  if (!g) return CocStatus(kCocNotExist);
  if (!store::FindInvite(c.tx(), c.userId(), g->cocId)) return CocStatus(kCocNotInCoc);
  if (store::MemberOf(c.tx(), c.userId())) return CocStatus(kCocJoined);
  if (CocFull(c, content, *g)) return CocStatus(kCocFull);
  // The guild's own invitation lets the player in even within the day after leaving another.
  CocJoin(c, c.userId(), g->cocId);
  return CocStatus(kCocSuccess);
}

Message CocCancelInvite(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = CocGuildIdParam(c);
  if (!id) return BadParameter("parameter 2 is not a guild id");
  store::DeleteInvite(c.tx(), c.userId(), *id);
  return CocStatus(kCocSuccess);
}

}  // namespace

void RegisterCocApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  auto reg = [&api](const char* name, Handler handler) { api.Register(name, Access::kSession, std::move(handler)); };
  reg("coc.check", [](Context& c) { return CocCheck(c); });
  reg("coc.memberList", [](Context& c) { return CocMemberList(c); });
  reg("coc.recommendedList", [](Context& c) { return CocRecommendedList(c); });
  reg("coc.requestedList", [](Context& c) { return CocRequestedList(c); });
  reg("coc.search", [](Context& c) { return CocSearch(c); });
  reg("coc.request", [content](Context& c) { return CocRequest(c, *content); });
  reg("coc.cancelRequest", [](Context& c) { return CocCancelRequest(c); });
  reg("coc.create", [content](Context& c) { return CocCreate(c, *content); });
  reg("coc.exit", [](Context& c) { return CocExit(c); });
  reg("coc.dissolution", [](Context& c) { return CocDissolution(c); });
  reg("coc.saveOperate", [content](Context& c) { return CocSaveOperate(c, *content); });
  reg("coc.confirm", [content](Context& c) { return CocConfirm(c, *content); });
  reg("coc.refuse", [](Context& c) { return CocRefuse(c); });
  reg("coc.authorizeChairman", [](Context& c) { return CocAuthorizeChairman(c); });
  reg("coc.authorizeViceChairman", [](Context& c) { return CocAuthorizeViceChairman(c); });
  reg("coc.authorizeMember", [](Context& c) { return CocAuthorizeMember(c); });
  reg("coc.remove", [](Context& c) { return CocRemove(c); });
  reg("coc.invite", [content](Context& c) { return CocInvite(c, *content); });
  reg("coc.getInviteList", [](Context& c) { return CocInviteList(c); });
  reg("coc.confirmInvite", [content](Context& c) { return CocConfirmInvite(c, *content); });
  reg("coc.cancelInvite", [](Context& c) { return CocCancelInvite(c); });
}

}  // namespace server
