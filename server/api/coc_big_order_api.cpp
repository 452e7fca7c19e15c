// The guild big order ("coc.bigOrder*", "coc.flushBigOrder"). Every call is [user, ...], acts for
// the session's user and only for a guild member; a refusal the game knows is a normal answer
// whose "status" is a guild return id and changes nothing. Cycles run on the server clock from
// the first cycle's start (Bm_gameConfig cocOrderStartTime, or the seeded start) through the
// three phase lengths: Advance (1), BigOrder (2, deliveries), Bonus (3, rewards). A guild's
// state, and a member's, begins anew with each cycle; the first order of a cycle and each next
// one are taken from the order table in turn.
//   coc.bigOrder [user]              {status 1, cocBigOrder, cocInfo, cocMemberList, cocInfoList}:
//                                    the cycle (phase as bigOrderCdType, its end as bigOrderCd),
//                                    the own guild, its members, the guilds of the cycle by points;
//                                    17 without a guild. In the Bonus phase the caller's offers
//                                    are drawn: three rows of each pool, for each tier the guild's
//                                    points reached and for the caller's rank among the members
//   coc.bigOrderSubmit [user, condition, count]  {status}: 23 before the BigOrder phase, 24 after
//                                    it, 26 a count below 1 or a condition not of the order, 25
//                                    more than it still needs, 27 the items are not held; else
//                                    the items go, count × point go to the member and the guild, a
//                                    finished condition adds its score, a finished order its score
//                                    and guild experience, and the next order is drawn
//   coc.bigOrderReceivePointsRankingAward [user, [tier offer ids], [rank offer ids]]  {status}:
//                                    Bonus phase only (24); one id among the offers of each
//                                    group offered, else 27, as is a second claim
//   coc.bigOrderRefresh [user]       {status, cocMember}: Bonus phase, offers not claimed (27);
//                                    5 diamonds (a code when short); new offers for the same groups
//   coc.bigOrderReceiveAchievementAward [user, milestone id]  {status}: 23 in the Advance phase,
//                                    27 no such milestone, 28 points not reached, 29 received
//   coc.flushBigOrder [user, time]   true; changes nothing
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server/api/big_order_records.h"
#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/guild_records.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/api/rankings.h"
#include "server/api/seed.h"
#include "server/store/guild.h"
#include "server/store/guild_big_order.h"
#include "server/store/players.h"
#include "server/wire/codes.h"

namespace server {
namespace {

using wire::Json;

enum BigOrderReturn : int {
  kBigOrderSuccess = 1,
  kBigOrderNotInCoc = 17,
  kBigOrderNotBegun = 23,
  kBigOrderOver = 24,
  kBigOrderTooMuch = 25,
  kBigOrderTypeError = 26,
  kBigOrderDataError = 27,
  kBigOrderNotReached = 28,
  kBigOrderReceived = 29,
};

constexpr int kBigOrderOffersPerGroup = 3;
constexpr std::int64_t kBigOrderRefreshDiamonds = 5;
constexpr std::int64_t kBigOrderRankedGuilds = 20;

struct BigOrderShared {
  std::shared_ptr<const GameContent> content;
  std::shared_ptr<OrderDice> dice;
};

Message BigOrderStatus(int status, Json more = Json::object()) {
  Json out{{"status", status}};
  for (auto it = more.begin(); it != more.end(); ++it) out[it.key()] = it.value();
  return Message::Ok(std::move(out));
}

BigOrderCycle BigOrderCycleNow(store::Transaction& tx, const BigOrderContent& b, std::int64_t now) {
  return b.CycleAt(now, store::LoadBigOrderEpoch(tx).value_or(b.startTime()));
}

// The order the guild takes next: the table's rows in turn, from a place that moves with each
// cycle.
void BigOrderDraw(const BigOrderContent& b, store::GuildBigOrder& g) {
  g.orderId = 0;
  g.conditions = Json::object();
  if (b.orders().empty() || g.cycleId < 1) return;
  const auto n = std::int64_t(b.orders().size());
  const BigOrderRow& row = b.orders()[std::size_t((g.cycleId - 1 + g.ordersDone) % n)];
  g.orderId = row.cocOrderId;
  for (int id : row.requestIds) {
    const BigOrderRequestRow* r = b.Request(id);
    const std::string key = std::to_string(id);
    g.conditions[key] = g.conditions.value(key, std::int64_t(0)) + (r ? r->count : 0);
  }
}

// The guild's state for the cycle (a new one, with its first order, when the stored one is of
// an earlier cycle); not saved.
store::GuildBigOrder BigOrderGuild(store::Transaction& tx, const BigOrderContent& b, std::int64_t cocId,
                                   const BigOrderCycle& cycle) {
  auto stored = store::LoadGuildBigOrder(tx, cocId);
  if (stored && stored->cycleId == cycle.cycleId) return *stored;
  store::GuildBigOrder g;
  g.cocId = cocId;
  g.cycleId = cycle.cycleId;
  BigOrderDraw(b, g);
  return g;
}

store::MemberBigOrder BigOrderMember(store::Transaction& tx, std::int64_t userId, std::int64_t cocId,
                                     std::int64_t cycleId) {
  auto stored = store::LoadMemberBigOrder(tx, userId);
  if (stored && stored->cycleId == cycleId && stored->cocId == cocId) return *stored;
  store::MemberBigOrder m;
  m.userId = userId;
  m.cocId = cocId;
  m.cycleId = cycleId;
  return m;
}

// The member's dense rank by points among the guild's members of the cycle; 0 without points.
std::int64_t BigOrderRank(store::Transaction& tx, std::int64_t cocId, std::int64_t cycleId, std::int64_t userId) {
  std::vector<std::int64_t> points;
  std::int64_t own = 0;
  for (const store::GuildMember& member : store::Members(tx, cocId)) {
    auto s = store::LoadMemberBigOrder(tx, member.userId);
    if (!s || s->cycleId != cycleId || s->cocId != cocId || s->points <= 0) continue;
    points.push_back(s->points);
    if (member.userId == userId) own = s->points;
  }
  if (own <= 0) return 0;
  std::sort(points.begin(), points.end(), std::greater<>());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return std::int64_t(std::find(points.begin(), points.end(), own) - points.begin()) + 1;
}

// Up to three different rows of the pools by weight, open at the player's level.
Json BigOrderDrawOffers(const BigOrderContent& b, OrderDice& dice, const std::set<int>& pools, std::int64_t level) {
  std::vector<const BigOrderOfferRow*> left;
  for (const BigOrderOfferRow& r : b.offers())
    if (pools.contains(r.bonusGroup) && r.weight > 0 && r.level <= level) left.push_back(&r);
  Json out = Json::object();
  for (int i = 0; i < kBigOrderOffersPerGroup && !left.empty(); ++i) {
    std::int64_t total = 0;
    for (const BigOrderOfferRow* r : left) total += r->weight;
    std::int64_t roll = dice.Int(1, total);
    std::size_t pick = 0;
    while (roll > left[pick]->weight) roll -= left[pick++]->weight;
    out[std::to_string(i)] = left[pick]->indexId;
    left.erase(left.begin() + std::ptrdiff_t(pick));
  }
  return out;
}

void BigOrderOffers(const BigOrderContent& b, OrderDice& dice, store::MemberBigOrder& m, std::int64_t guildPoints,
                    std::int64_t rank, std::int64_t level) {
  m.tierOffers = Json::object();
  m.rankOffers = Json::object();
  for (const BigOrderTierRow& t : b.tiers()) {
    if (guildPoints <= 0 || t.scoreTotal > guildPoints) continue;
    Json offers = BigOrderDrawOffers(b, dice, {t.bonusGroups.begin(), t.bonusGroups.end()}, level);
    if (!offers.empty()) m.tierOffers[std::to_string(t.id)] = std::move(offers);
  }
  for (const BigOrderTierRow& r : b.ranks()) {
    if (rank <= 0 || r.id != rank) continue;
    std::set<int> pools;
    for (int g : r.bonusGroups) pools.insert(BigOrderContent::kRankPoolOffset + g);
    Json offers = BigOrderDrawOffers(b, dice, pools, level);
    if (!offers.empty()) m.rankOffers[std::to_string(r.id)] = std::move(offers);
  }
  m.offered = true;
}

// One big-order call: the caller's guild, the cycle and both states brought to it.
struct BigOrderCall {
  store::Guild guild;
  BigOrderCycle cycle;
  store::GuildBigOrder order;
  store::MemberBigOrder member;
};

std::variant<BigOrderCall, Message> OpenBigOrder(Context& c, const BigOrderShared& s) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto member = store::MemberOf(c.tx(), c.userId());
  auto guild = member ? store::LoadGuild(c.tx(), member->cocId) : std::nullopt;
  if (!guild) return BigOrderStatus(kBigOrderNotInCoc);
  const BigOrderContent& b = s.content->bigOrder();
  BigOrderCall call{*guild, BigOrderCycleNow(c.tx(), b, c.gmt()), {}, {}};
  call.order = BigOrderGuild(c.tx(), b, guild->cocId, call.cycle);
  store::SaveGuildBigOrder(c.tx(), call.order);
  call.member = BigOrderMember(c.tx(), c.userId(), guild->cocId, call.cycle.cycleId);
  if (call.cycle.phase == 3 && !call.member.offered && !call.member.claimed) {
    auto player = store::LoadPlayer(c.tx(), c.userId());
    BigOrderOffers(b, *s.dice, call.member, call.order.points,
                   BigOrderRank(c.tx(), guild->cocId, call.cycle.cycleId, c.userId()), player ? player->level : 1);
  }
  store::SaveMemberBigOrder(c.tx(), call.member);
  return call;
}

Message BigOrderInfo(Context& c, const BigOrderShared& s) {
  auto opened = OpenBigOrder(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  BigOrderCall& call = std::get<BigOrderCall>(opened);
  Json members = Json::object();
  for (const store::GuildMember& m : store::Members(c.tx(), call.guild.cocId))
    members[std::to_string(m.userId)] = MemberRecord(c.tx(), m);
  Json ranking = Json::object();
  for (const store::GuildBigOrder& g : store::RankGuildBigOrders(c.tx(), call.cycle.cycleId, kBigOrderRankedGuilds))
    if (auto guild = store::LoadGuild(c.tx(), g.cocId)) ranking[std::to_string(g.cocId)] = CocRecord(c.tx(), *guild);
  Json cycle{{"cycleId", call.cycle.cycleId},
             {"bigOrderCdType", call.cycle.phase},
             {"bigOrderCd", call.cycle.phaseEnd},
             {"bigOrderId1", call.order.orderId},
             {"bigOrderList1", call.order.conditions},
             {"bigOrderId2", 0},
             {"bigOrderList2", Json::object()},
             {"bigOrderId3", 0},
             {"bigOrderList3", Json::object()}};
  return BigOrderStatus(kBigOrderSuccess, Json{{"cocBigOrder", std::move(cycle)},
                                              {"cocMemberList", std::move(members)},
                                              {"cocInfo", CocRecord(c.tx(), call.guild)},
                                              {"cocInfoList", std::move(ranking)}});
}

Message BigOrderSubmit(Context& c, const BigOrderShared& s) {
  auto requestId = IntParam(c, 1);
  auto count = IntParam(c, 2);
  if (!requestId || !count) return BadParameter("parameters 2 and 3 are not a condition and a count");
  auto opened = OpenBigOrder(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  BigOrderCall& call = std::get<BigOrderCall>(opened);
  if (call.cycle.phase == 1) return BigOrderStatus(kBigOrderNotBegun);
  if (call.cycle.phase != 2) return BigOrderStatus(kBigOrderOver);
  const BigOrderContent& b = s.content->bigOrder();
  const std::string key = std::to_string(*requestId);
  if (*count < 1 || !call.order.conditions.contains(key)) return BigOrderStatus(kBigOrderTypeError);
  const std::int64_t left = call.order.conditions[key].get<std::int64_t>();
  if (*count > left) return BigOrderStatus(kBigOrderTooMuch);
  const BigOrderRequestRow* row = b.Request(int(*requestId));
  auto item = row ? ParseCost(row->target, *count) : std::nullopt;
  if (!item || item->kind != Cost::kItem) return BigOrderStatus(kBigOrderDataError);
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player || CheckFunds(c.tx(), *player, {*item}) != 0) return BigOrderStatus(kBigOrderDataError);
  Charge(c.tx(), *s.content, *player, {*item}, c.gmt());
  const std::int64_t points = *count * b.Point(item->itemDefId);
  call.member.points += points;
  call.order.points += points;
  AddRankScore(c.tx(), *s.content, c.userId(), RankAction::kBigOrderPoints, points, c.gmt());
  call.order.conditions[key] = left - *count;
  if (left - *count == 0) {
    call.order.points += row->score;
    bool done = true;
    for (const auto& [k, v] : call.order.conditions.items()) done = done && v.get<std::int64_t>() <= 0;
    if (done) {
      if (const BigOrderRow* order = b.Order(int(call.order.orderId))) {
        call.order.points += order->score;
        AddGuildExp(c.tx(), s.content->guild(), call.guild.cocId, order->cocExp);
      }
      ++call.order.ordersDone;
      BigOrderDraw(b, call.order);
    }
  }
  store::SaveGuildBigOrder(c.tx(), call.order);
  store::SaveMemberBigOrder(c.tx(), call.member);
  return BigOrderStatus(kBigOrderSuccess);
}

// The ids of a parameter that is a list of integers.
std::optional<std::vector<std::int64_t>> BigOrderIds(const Context& c, std::size_t index) {
  const Json* p = ParamOf(c, index);
  Json list = p ? *p : Json();
  if (list.is_string()) list = Json::parse(list.get<std::string>(), nullptr, false);
  if (!list.is_array()) return std::nullopt;
  std::vector<std::int64_t> out;
  for (const Json& v : list) {
    if (!v.is_number_integer()) return std::nullopt;
    out.push_back(v.get<std::int64_t>());
  }
  return out;
}

// Whether `chosen` holds exactly one offer of every group of `offers`; the chosen rows in order.
bool BigOrderChoice(const BigOrderContent& b, const Json& offers, const std::vector<std::int64_t>& chosen,
                    std::vector<const BigOrderOfferRow*>& rows) {
  if (chosen.size() != offers.size()) return false;
  std::vector<bool> used(chosen.size(), false);
  for (const auto& [group, ids] : offers.items()) {
    bool found = false;
    for (std::size_t i = 0; i < chosen.size() && !found; ++i) {
      if (used[i]) continue;
      for (const auto& [k, id] : ids.items())
        if (id.get<std::int64_t>() == chosen[i]) found = true;
      if (found) used[i] = true;
    }
    if (!found) return false;
  }
  for (std::int64_t id : chosen) {
    const BigOrderOfferRow* r = b.Offer(int(id));
    if (!r) return false;
    rows.push_back(r);
  }
  return true;
}

Message BigOrderClaim(Context& c, const BigOrderShared& s) {
  auto tierIds = BigOrderIds(c, 1);
  auto rankIds = BigOrderIds(c, 2);
  if (!tierIds || !rankIds) return BadParameter("parameters 2 and 3 are not lists of offer ids");
  auto opened = OpenBigOrder(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  BigOrderCall& call = std::get<BigOrderCall>(opened);
  if (call.cycle.phase != 3) return BigOrderStatus(kBigOrderOver);
  const BigOrderContent& b = s.content->bigOrder();
  std::vector<const BigOrderOfferRow*> rows;
  if (call.member.claimed || (call.member.tierOffers.empty() && call.member.rankOffers.empty()) ||
      !BigOrderChoice(b, call.member.tierOffers, *tierIds, rows) ||
      !BigOrderChoice(b, call.member.rankOffers, *rankIds, rows))
    return BigOrderStatus(kBigOrderDataError);
  Json rewards = Json::object();
  for (const BigOrderOfferRow* r : rows) rewards[r->bonus] = rewards.value(r->bonus, std::int64_t(0)) + r->count;
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return BigOrderStatus(kBigOrderDataError);
  if (auto refusal = GrantAll(c, *s.content, *player, rewards)) return *refusal;
  store::SavePlayer(c.tx(), *player);
  call.member.claimed = true;
  call.member.tierOffers = Json::object();
  call.member.rankOffers = Json::object();
  store::SaveMemberBigOrder(c.tx(), call.member);
  return BigOrderStatus(kBigOrderSuccess);
}

Message BigOrderRefresh(Context& c, const BigOrderShared& s) {
  auto opened = OpenBigOrder(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  BigOrderCall& call = std::get<BigOrderCall>(opened);
  if (call.cycle.phase != 3) return BigOrderStatus(kBigOrderOver);
  if (call.member.claimed || (call.member.tierOffers.empty() && call.member.rankOffers.empty()))
    return BigOrderStatus(kBigOrderDataError);
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return BigOrderStatus(kBigOrderDataError);
  const Cost price{Cost::kDiamonds, 0, kBigOrderRefreshDiamonds};
  if (int code = CheckFunds(c.tx(), *player, {price})) return Refuse(code, "the reroll's diamonds are not held");
  Charge(c.tx(), *s.content, *player, {price}, c.gmt());
  BigOrderOffers(s.content->bigOrder(), *s.dice, call.member, call.order.points,
                 BigOrderRank(c.tx(), call.guild.cocId, call.cycle.cycleId, c.userId()), player->level);
  store::SaveMemberBigOrder(c.tx(), call.member);
  auto self = store::MemberOf(c.tx(), c.userId());
  return BigOrderStatus(kBigOrderSuccess, Json{{"cocMember", self ? MemberRecord(c.tx(), *self) : Json()}});
}

Message BigOrderMilestone(Context& c, const BigOrderShared& s) {
  auto indexId = IntParam(c, 1);
  if (!indexId) return BadParameter("parameter 2 is not a milestone id");
  auto opened = OpenBigOrder(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  BigOrderCall& call = std::get<BigOrderCall>(opened);
  if (call.cycle.phase == 1) return BigOrderStatus(kBigOrderNotBegun);
  if (call.cycle.phase != 2 && call.cycle.phase != 3) return BigOrderStatus(kBigOrderOver);
  const auto& rows = s.content->bigOrder().milestones();
  auto row = std::find_if(rows.begin(), rows.end(), [&](const BigOrderMilestoneRow& r) { return r.indexId == *indexId; });
  if (row == rows.end()) return BigOrderStatus(kBigOrderDataError);
  if (call.member.points < row->scoreTotal) return BigOrderStatus(kBigOrderNotReached);
  // Received milestones are kept by their position in the table, as the client reads them.
  const std::string position = std::to_string(row - rows.begin());
  if (call.member.achievements.contains(position) && call.member.achievements[position] == 0)
    return BigOrderStatus(kBigOrderReceived);
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return BigOrderStatus(kBigOrderDataError);
  if (auto refusal = GrantAll(c, *s.content, *player, Json{{row->bonus, row->count}}, 1, DepotRule::kPastLimit))
    return *refusal;
  store::SavePlayer(c.tx(), *player);
  call.member.achievements[position] = 0;
  store::SaveMemberBigOrder(c.tx(), call.member);
  return BigOrderStatus(kBigOrderSuccess);
}

Message BigOrderFlush(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  return Message::Ok(Json(true));
}

}  // namespace

void FillBigOrderCoc(store::Transaction& tx, std::int64_t cocId, Json& record) {
  auto g = store::LoadGuildBigOrder(tx, cocId);
  if (!g) return;
  record["cycleId"] = g->cycleId;
  record["bigOrderId"] = g->orderId;
  record["bigOrderList"] = Json::array({g->conditions}).dump();
  record["points"] = g->points;
}

void FillBigOrderMember(store::Transaction& tx, std::int64_t userId, std::int64_t cocId, Json& record) {
  auto g = store::LoadGuildBigOrder(tx, cocId);
  auto m = store::LoadMemberBigOrder(tx, userId);
  if (!g || !m || m->cocId != cocId || m->cycleId != g->cycleId) return;
  record["points"] = m->points;
  record["pointsAchievementList"] = m->achievements;
  record["cocPointsRankingList"] = m->tierOffers;
  record["userPointsRankingList"] = m->rankOffers;
}

// Seed section "bigOrder": [{"phase": 2, "left": 600}] puts the server's clock `left` seconds
// before the end of that phase of a cycle (the cycles then count from there).
std::optional<SeedRefusal> SeedBigOrder(SeedContext& seed, const Json& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& row = rows[i];
    const std::string where = "bigOrder[" + std::to_string(i) + "]";
    if (!row.is_object() || !row.value("phase", Json()).is_number_integer() ||
        !row.value("left", Json()).is_number_integer())
      return SeedRefusal{where, "a row is {\"phase\": 1..3, \"left\": seconds}"};
    const std::int64_t phase = row["phase"].get<std::int64_t>(), left = row["left"].get<std::int64_t>();
    if (phase < 1 || phase > 3 || left < 1) return SeedRefusal{where, "phase is 1..3 and left at least 1"};
    store::SaveBigOrderEpoch(seed.tx(), seed.content().bigOrder().EpochFor(seed.now(), int(phase), left));
  }
  return std::nullopt;
}

void RegisterBigOrderApis(Api& api, const GameApiOptions& options) {
  BigOrderShared s{options.content, std::make_shared<OrderDice>(options.randomSeed)};
  auto reg = [&api](const char* name, Handler handler) { api.Register(name, Access::kSession, std::move(handler)); };
  reg("coc.bigOrder", [s](Context& c) { return BigOrderInfo(c, s); });
  reg("coc.bigOrderSubmit", [s](Context& c) { return BigOrderSubmit(c, s); });
  reg("coc.bigOrderReceivePointsRankingAward", [s](Context& c) { return BigOrderClaim(c, s); });
  reg("coc.bigOrderRefresh", [s](Context& c) { return BigOrderRefresh(c, s); });
  reg("coc.bigOrderReceiveAchievementAward", [s](Context& c) { return BigOrderMilestone(c, s); });
  reg("coc.flushBigOrder", [](Context& c) { return BigOrderFlush(c); });
}

}  // namespace server
