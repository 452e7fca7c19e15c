// The gacha and party events, decided by the server: windows by its clock, prices, prizes and
// rewards from the tables, every grant through the shared grant road. A refusal changes nothing.
//
// "activity.draw" [user id, activity id, 1 free | 2 paid, 0 single | 1 multi, second]: a draw of
//   the running gacha. Free draws refill to freeLimit at each period of the refill grid; a paid
//   single draw costs the singleCost step of its number (paid single draws made + 1), a
//   multi-draw the first multipleCosts entry for multipleTime prizes. Prizes are drawn by the
//   rates of their orders, a limited prize no more often than its limit. Answers the prizes, each
//   [wheel position from 1, entity id, amount]; 22001 outside the event's window.
// "activity.getPartyInfo" [user id, user id of the town shown, second]: {"code": 0,
//   "activityPartyList": {activity id: record}}; the caller's own record is made when the party
//   runs and the level allows, another town's is only read.
// "activity.getPartyInitRewards" [user id, activity id, second]: the unlockElements, once; the
//   first phase's clock starts. Answers the party list.
// "activity.joinParty" [user id, activity id, host id, second]: a mutual friend of the host who
//   visited the host's town joins the phase once, while the phase lacks friends and the joiner's
//   parties stay within joinLimit; the joiner gets joinRewardss. Answers {"code", list}: code
//   31090 (a refusal) with the host's party unchanged when the phase has its friends.
// "activity.finishPartyTask" [user id, activity id, mission id, second]: an open task of the
//   phase whose conditions are met on the server: its basicRewardss granted, marked finished.
// "activity.skipPartyFriend" [user id, activity id, second]: npcCostPerJoin diamonds fill a
//   missing friend.
// "activity.enterNextPhase" [user id, activity id, second]: a complete phase ends; finished
//   before its limit it gives its phaseRewardss entry. The next phase's tasks open.
#include <algorithm>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/gacha_party_api.h"
#include "server/api/grants.h"
#include "server/api/missions.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/api/social.h"
#include "server/store/gacha_party.h"
#include "server/store/missions.h"
#include "server/store/players.h"
#include "server/store/social.h"
#include "server/wire/codes.h"

namespace server {
namespace {

class GachaDice {
 public:
  explicit GachaDice(std::uint64_t seed) : engine_(seed ? seed : std::random_device{}()) {}
  double Real(double hi) {
    std::lock_guard lock(mutex_);
    return std::uniform_real_distribution<double>(0, hi)(engine_);
  }

 private:
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

struct EventsShared {
  std::shared_ptr<const GameContent> content;
  std::shared_ptr<GachaDice> dice;
};

Json RewardsJson(const std::vector<Reward>& rewards) {
  Json out = Json::object();
  for (const Reward& r : rewards) out[r.entity] = out.value(r.entity, std::int64_t(0)) + r.amount;
  return out;
}

// --- gacha ---

Json NewDraw(std::int64_t userId, const GachaPartyEventRow& event, const DrawRow& row, std::int64_t now) {
  return Json{{"userId", userId},       {"activityId", event.indexId}, {"freeCount", row.freeLimit},
              {"lastResetTime", now},   {"singleCount", 0},           {"totalCount", 0},
              {"limitInfo", Json::object()}};
}

// The record with the free draws of the period of `now`.
void Refill(Json& record, const DrawRow& row, std::int64_t now) {
  auto period = row.Period(now), last = row.Period(IntOf(record, "lastResetTime"));
  if (period && last && *period > *last) {
    record["freeCount"] = row.freeLimit;
    record["lastResetTime"] = now;
  }
}

// One prize by the rates, leaving out prizes that reached their limit (the record counts them).
std::optional<std::size_t> PickPrize(const EventsShared& s, const DrawRow& row, const Json& limits) {
  double total = 0;
  std::vector<double> weights;
  for (const GachaPrize& p : row.prizes) {
    const bool capped = p.limit >= 0 && IntOf(limits, p.entity.c_str()) >= p.limit;
    weights.push_back(capped ? 0 : p.weight);
    total += weights.back();
  }
  if (total <= 0) return std::nullopt;
  double roll = s.dice->Real(total);
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] <= 0) continue;
    if (roll < weights[i]) return i;
    roll -= weights[i];
  }
  for (std::size_t i = weights.size(); i-- > 0;)
    if (weights[i] > 0) return i;
  return std::nullopt;
}

Message Draw(Context& c, const EventsShared& s) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto activityId = IntParam(c, 1), type = IntParam(c, 2), multi = IntParam(c, 3);
  if (!activityId) return BadParameter("parameter 2 is not an activity id");
  if (!type || (*type != 1 && *type != 2)) return BadParameter("parameter 3 is no draw type (1 free, 2 paid)");
  if (!multi || (*multi != 0 && *multi != 1)) return BadParameter("parameter 4 is no multi flag");
  const GachaPartyContent& events = s.content->gachaParty();
  const GachaPartyEventRow* event = events.Event(int(*activityId), kGachaEventType);
  const DrawRow* row = event ? events.Draw(event->eventId) : nullptr;
  if (!row) return Refuse(codes::kActivityNoSuchEvent, "no gacha of that id");
  const std::int64_t now = c.gmt();
  if (!event->Running(now)) return Refuse(codes::kActivityNotRunning, "the gacha is not running");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (player.level < event->triggerLv) return Refuse(codes::kActivityLevelLow, "the gacha opens at a higher level");
  Json record = store::LoadDraw(c.tx(), c.userId(), *activityId).value_or(NewDraw(c.userId(), *event, *row, now));
  Refill(record, *row, now);
  std::optional<Cost> price;
  int prizes = 1;
  if (*type == 1) {
    if (*multi == 1 || IntOf(record, "freeCount") < 1) return Refuse(codes::kGachaNoFreeDraw, "no free draw is left");
    record["freeCount"] = IntOf(record, "freeCount") - 1;
    record["totalCount"] = IntOf(record, "totalCount") + 1;
  } else if (*multi == 0) {
    const Cost* step = row->SinglePrice(IntOf(record, "singleCount") + 1);
    if (!step) return Refuse(codes::kActivityNoSuchEvent, "the gacha prices no single draw");
    price = *step;
    record["singleCount"] = IntOf(record, "singleCount") + 1;
    record["totalCount"] = IntOf(record, "totalCount") + 1;
  } else {
    if (!row->multipleCost || row->multipleTime < 1) return Refuse(codes::kActivityNoSuchEvent, "the gacha has no multi-draw");
    price = *row->multipleCost;
    prizes = row->multipleTime;
    record["totalCount"] = IntOf(record, "totalCount") + row->multipleTime;
  }
  if (price)
    if (int code = CheckFunds(c.tx(), player, {*price})) return Refuse(code, "the draw's price is not held");
  if (!record["limitInfo"].is_object()) record["limitInfo"] = Json::object();
  Json won = Json::array(), gains = Json::object();
  for (int k = 0; k < prizes; ++k) {
    auto pick = PickPrize(s, *row, record["limitInfo"]);
    if (!pick) return Refuse(codes::kActivityNoSuchEvent, "every prize reached its limit");
    const GachaPrize& p = row->prizes[*pick];
    if (p.limit >= 0) record["limitInfo"][p.entity] = IntOf(record["limitInfo"], p.entity.c_str()) + 1;
    gains[p.entity] = gains.value(p.entity, std::int64_t(0)) + p.amount;
    won.push_back(Json::array({std::int64_t(*pick) + 1, std::stoll(p.entity), p.amount}));
  }
  if (auto refusal = GrantAll(c, *s.content, player, gains, 1, DepotRule::kPastLimit)) return *refusal;
  if (price) Charge(c.tx(), *s.content, player, {*price}, now);
  else store::SavePlayer(c.tx(), player);
  store::SaveDraw(c.tx(), c.userId(), *activityId, record);
  return Message::Ok(won);
}

// --- party ---

struct PartyCall {
  const GachaPartyEventRow* event = nullptr;
  const PartyRow* row = nullptr;
  store::Player player;
  Json record;  // the caller's party
};

// Opens the phase's tasks: each mission gets a fresh record that the mission counting raises.
void OpenPhase(Context& c, const GameContent& content, Json& record, const PartyRow& row, int phase) {
  Json tasks = Json::object();
  if (phase < int(row.tasks.size()))
    for (int id : row.tasks[std::size_t(phase)])
      if (const TaskRow* task = content.missions().Task(id)) {
        tasks[std::to_string(tasks.size())] = id;
        store::SaveMission(c.tx(), NewMission(c.userId(), *task, 0, c.gmt()));
      }
  record["phase"] = phase;
  record["taskIds"] = tasks;
  record["finishTaskIds"] = Json::object();
  record["friends"] = Json::object();
  record["limitTime"] = c.gmt() + row.Duration(phase);
  record["finishTime"] = 0;
}

Json NewParty(Context& c, const GameContent& content, const GachaPartyEventRow& event, const PartyRow& row) {
  Json record{{"userId", c.userId()}, {"activityId", event.indexId}, {"status", 0}, {"joinCount", 0},
              {"limitRewards", Json::object()}};
  OpenPhase(c, content, record, row, 0);
  return record;
}

bool PhaseComplete(const Json& record, const PartyRow& row) {
  const Json& tasks = record["taskIds"];
  const Json& done = record["finishTaskIds"];
  return tasks.is_object() && done.is_object() && done.size() >= tasks.size() && record["friends"].is_object() &&
         std::int64_t(record["friends"].size()) >= row.Joins(int(IntOf(record, "phase")));
}

// Notes the second the phase became complete (tasks and friends), once.
void MarkFinished(Json& record, const PartyRow& row, std::int64_t now) {
  if (IntOf(record, "finishTime") == 0 && PhaseComplete(record, row)) record["finishTime"] = now;
}

Json PartyList(store::Transaction& tx, std::int64_t owner, const GachaPartyEventRow& event, Json record) {
  record["joinCount"] = store::PartyJoins(tx, owner, event.indexId);
  return Json{{std::to_string(event.indexId), std::move(record)}};
}

// The running party of the activity id and the caller's record (made when `make` is set).
std::variant<PartyCall, Message> OpenParty(Context& c, const EventsShared& s, std::optional<std::int64_t> activityId,
                                           bool make) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!activityId) return BadParameter("parameter 2 is not an activity id");
  PartyCall call;
  const GachaPartyContent& events = s.content->gachaParty();
  call.event = events.Event(int(*activityId), kPartyEventType);
  call.row = call.event ? events.Party(call.event->eventId) : nullptr;
  if (!call.row) return Refuse(codes::kActivityNoSuchEvent, "no party of that id");
  if (!call.event->Running(c.gmt())) return Refuse(codes::kActivityNotRunning, "the party is not running");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  call.player = std::get<store::Player>(loaded);
  if (call.player.level < s.content->map().FeatureLevel(kPartyFeature))
    return Refuse(codes::kActivityLevelLow, "the party opens at a higher level");
  auto stored = store::LoadParty(c.tx(), c.userId(), *activityId);
  if (stored) call.record = *stored;
  else if (make) call.record = NewParty(c, *s.content, *call.event, *call.row);
  else return Refuse(codes::kPartyNotOpen, "the player has no party");
  return call;
}

Message PartyAnswer(Context& c, const PartyCall& call) {
  store::SaveParty(c.tx(), c.userId(), call.event->indexId, call.record);
  return Message::Ok(PartyList(c.tx(), c.userId(), *call.event, call.record));
}

Message GetPartyInfo(Context& c, const EventsShared& s) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto shown = IntParam(c, 1);
  if (!shown) return BadParameter("parameter 2 is not a user id");
  const GachaPartyEventRow* event = s.content->gachaParty().Running(kPartyEventType, c.gmt());
  Json list = Json::object();
  if (event && *shown == c.userId()) {
    auto opened = OpenParty(c, s, event->indexId, true);
    if (auto* call = std::get_if<PartyCall>(&opened)) {
      store::SaveParty(c.tx(), c.userId(), event->indexId, call->record);
      list = PartyList(c.tx(), c.userId(), *event, call->record);
    }
  } else if (event) {
    if (!store::LoadPlayer(c.tx(), *shown)) return Refuse(codes::kVisitTargetUnavailable, "no such player");
    if (auto record = store::LoadParty(c.tx(), *shown, event->indexId)) list = PartyList(c.tx(), *shown, *event, *record);
  }
  return Message::Ok(Json{{"code", 0}, {"activityPartyList", list}});
}

Message GetPartyInitRewards(Context& c, const EventsShared& s) {
  auto opened = OpenParty(c, s, IntParam(c, 1), true);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  PartyCall& call = std::get<PartyCall>(opened);
  if (IntOf(call.record, "status") == 1) return Refuse(codes::kPartyRewardsTaken, "the initial rewards were collected");
  if (auto refusal = GrantAll(c, *s.content, call.player, RewardsJson(call.row->unlockElements))) return *refusal;
  store::SavePlayer(c.tx(), call.player);
  call.record["status"] = 1;
  call.record["limitTime"] = c.gmt() + call.row->Duration(int(IntOf(call.record, "phase")));
  return PartyAnswer(c, call);
}

Message JoinParty(Context& c, const EventsShared& s) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto activityId = IntParam(c, 1), host = IntParam(c, 2);
  if (!activityId) return BadParameter("parameter 2 is not an activity id");
  if (!host) return BadParameter("parameter 3 is not a user id");
  const GachaPartyContent& events = s.content->gachaParty();
  const GachaPartyEventRow* event = events.Event(int(*activityId), kPartyEventType);
  const PartyRow* row = event ? events.Party(event->eventId) : nullptr;
  if (!row) return Refuse(codes::kActivityNoSuchEvent, "no party of that id");
  if (!event->Running(c.gmt())) return Refuse(codes::kActivityNotRunning, "the party is not running");
  if (*host == c.userId()) return Refuse(codes::kPartyOwnParty, "a player does not join the own party");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (player.level < s.content->map().FeatureLevel(kPartyFeature))
    return Refuse(codes::kActivityLevelLow, "the party opens at a higher level");
  if (!store::Follows(c.tx(), *host, c.userId()) || !store::Follows(c.tx(), c.userId(), *host))
    return Refuse(codes::kPartyNotFriend, "the host is no mutual friend");
  const auto visitors = store::Footsteps(c.tx(), *host, store::Footstep::kVisit, 1000);
  if (std::find(visitors.begin(), visitors.end(), c.userId()) == visitors.end())
    return Refuse(codes::kPartyNotVisiting, "the player has not visited the host's town");
  auto stored = store::LoadParty(c.tx(), *host, *activityId);
  if (!stored || IntOf(*stored, "status") != 1) return Refuse(codes::kPartyNotOpen, "the host's party has not begun");
  Json record = *stored;
  if (IntOf(record, "phase") >= row->Phases()) return Refuse(codes::kPartyOver, "the host's party is over");
  if (!record["friends"].is_object()) record["friends"] = Json::object();
  for (const Json& f : record["friends"])
    if (IntOf(f, "userId") == c.userId()) return Refuse(codes::kPartyJoinedAlready, "the player joined this phase");
  const std::int64_t joins = store::PartyJoins(c.tx(), c.userId(), *activityId);
  if (joins >= row->joinLimit) return Refuse(codes::kPartyJoinLimit, "the player joined as many parties as allowed");
  if (std::int64_t(record["friends"].size()) >= row->Joins(int(IntOf(record, "phase"))))
    // A refusal that carries the host's party as it stands (a success would drop the code).
    return Message{codes::kPartyFull, Json{{"activityPartyList", PartyList(c.tx(), *host, *event, record)}}};
  record["friends"][std::to_string(record["friends"].size())] = FriendRecord(c.tx(), c.userId(), true);
  MarkFinished(record, *row, c.gmt());
  if (auto refusal = GrantAll(c, *s.content, player, RewardsJson(row->joinRewards))) return *refusal;
  store::SavePlayer(c.tx(), player);
  store::SavePartyJoins(c.tx(), c.userId(), *activityId, joins + 1);
  store::SaveParty(c.tx(), *host, *activityId, record);
  return Message::Ok(Json{{"code", 0}, {"activityPartyList", PartyList(c.tx(), *host, *event, record)}});
}

Message FinishPartyTask(Context& c, const EventsShared& s) {
  auto missionId = IntParam(c, 2);
  if (!missionId) return BadParameter("parameter 3 is not a mission id");
  auto opened = OpenParty(c, s, IntParam(c, 1), false);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  PartyCall& call = std::get<PartyCall>(opened);
  if (IntOf(call.record, "status") != 1) return Refuse(codes::kPartyNotOpen, "the initial rewards are not collected");
  const auto has = [&](const Json& m) {
    return m.is_object() && std::any_of(m.begin(), m.end(), [&](const Json& v) { return v == *missionId; });
  };
  if (!has(call.record["taskIds"]) || has(call.record["finishTaskIds"]))
    return Refuse(codes::kPartyTaskNotOpen, "no open task of the phase");
  const TaskRow* task = s.content->missions().Task(int(*missionId));
  auto mission = store::FindMission(c.tx(), c.userId(), *missionId);
  if (!task || !mission || !MissionMet(s.content->missions(), *task, *mission))
    return Refuse(codes::kPartyTaskNotMet, "the task's conditions are not met");
  if (auto refusal = GrantAll(c, *s.content, call.player, RewardsJson(task->rewards))) return *refusal;
  store::SavePlayer(c.tx(), call.player);
  Json& done = call.record["finishTaskIds"];
  done[std::to_string(done.size())] = *missionId;
  MarkFinished(call.record, *call.row, c.gmt());
  return PartyAnswer(c, call);
}

Message SkipPartyFriend(Context& c, const EventsShared& s) {
  auto opened = OpenParty(c, s, IntParam(c, 1), false);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  PartyCall& call = std::get<PartyCall>(opened);
  if (IntOf(call.record, "status") != 1) return Refuse(codes::kPartyNotOpen, "the initial rewards are not collected");
  Json& friends = call.record["friends"];
  if (!friends.is_object()) friends = Json::object();
  if (std::int64_t(friends.size()) >= call.row->Joins(int(IntOf(call.record, "phase"))))
    return Refuse(codes::kPartyNoFreeSlot, "the phase has every friend");
  const Cost price{Cost::kDiamonds, 0, call.row->npcCostPerJoin};
  if (int code = CheckFunds(c.tx(), call.player, {price})) return Refuse(code, "the friend's diamonds are not held");
  Charge(c.tx(), *s.content, call.player, {price}, c.gmt());
  // A paid friend has no player behind it.
  friends[std::to_string(friends.size())] =
      Json{{"userId", 0}, {"userLevel", 0}, {"townName", "\"\""}, {"headImgId", 0}, {"isNew", 1}};
  MarkFinished(call.record, *call.row, c.gmt());
  return PartyAnswer(c, call);
}

Message EnterNextPhase(Context& c, const EventsShared& s) {
  auto opened = OpenParty(c, s, IntParam(c, 1), false);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  PartyCall& call = std::get<PartyCall>(opened);
  const int phase = int(IntOf(call.record, "phase"));
  if (phase >= call.row->Phases()) return Refuse(codes::kPartyOver, "every phase is done");
  if (IntOf(call.record, "status") != 1 || !PhaseComplete(call.record, *call.row))
    return Refuse(codes::kPartyPhaseNotDone, "the phase's tasks or friends are not complete");
  if (IntOf(call.record, "finishTime") <= IntOf(call.record, "limitTime")) {
    const Reward& reward = call.row->phaseRewards[std::size_t(phase)];
    if (auto refusal = GrantAll(c, *s.content, call.player, Json{{reward.entity, reward.amount}})) return *refusal;
    store::SavePlayer(c.tx(), call.player);
    Json& won = call.record["limitRewards"];
    if (!won.is_object()) won = Json::object();
    won[std::to_string(won.size())] = phase;
  }
  for (const Json& id : call.record["taskIds"])
    if (id.is_number_integer()) store::DeleteMission(c.tx(), c.userId(), id.get<std::int64_t>());
  OpenPhase(c, *s.content, call.record, *call.row, phase + 1);
  return PartyAnswer(c, call);
}

}  // namespace

void FillGachaPartyMembers(store::Transaction& tx, const GameContent& content, std::int64_t userId, std::int64_t now,
                           Json& out) {
  const GachaPartyContent& events = content.gachaParty();
  Json draws = Json::object();
  for (Json& record : store::LoadDraws(tx, userId)) {
    const GachaPartyEventRow* event = events.Event(int(IntOf(record, "activityId")), kGachaEventType);
    if (const DrawRow* row = event ? events.Draw(event->eventId) : nullptr) Refill(record, *row, now);
    const std::string key = std::to_string(IntOf(record, "activityId"));
    draws[key] = std::move(record);
  }
  // The running gacha's record as a first draw would find it.
  if (const GachaPartyEventRow* event = events.Running(kGachaEventType, now))
    if (const DrawRow* row = events.Draw(event->eventId); row && !draws.contains(std::to_string(event->indexId)))
      draws[std::to_string(event->indexId)] = NewDraw(userId, *event, *row, now);
  out["activityDrawList"] = std::move(draws);
  Json parties = Json::object();
  if (const GachaPartyEventRow* event = events.Running(kPartyEventType, now))
    if (auto record = store::LoadParty(tx, userId, event->indexId)) parties = PartyList(tx, userId, *event, *record);
  out["activityPartyList"] = std::move(parties);
}

void RegisterGachaPartyApis(Api& api, const GameApiOptions& options) {
  EventsShared s{options.content, std::make_shared<GachaDice>(options.randomSeed)};
  auto on = [&api, s](const char* name, Message (*handler)(Context&, const EventsShared&)) {
    api.Register(name, Access::kSession, [s, handler](Context& c) { return handler(c, s); });
  };
  on("activity.draw", Draw);
  on("activity.getPartyInfo", GetPartyInfo);
  on("activity.getPartyInitRewards", GetPartyInitRewards);
  on("activity.joinParty", JoinParty);
  on("activity.finishPartyTask", FinishPartyTask);
  on("activity.skipPartyFriend", SkipPartyFriend);
  on("activity.enterNextPhase", EnterNextPhase);
}

}  // namespace server
