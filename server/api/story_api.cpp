// Missions, story trips and achievements of the caller, decided by the server from the tables,
// its own counts and its clock (the client's "second" is read for its type only):
//
// "story.getMissionVo" [user id, mission id, second]: {"missionVo": the open mission's record};
//   a mission the caller has no open record of answers a record with userId 0 (the client's
//   refetch ignores it), so a late refetch never shows an error.
// "story.finishAchievement" [user id, mission id, second]: an open achievement whose every
//   condition has reached its count by the server's counts is claimed once: its basicRewardss are
//   granted (depot rule of rewards), its score added, and the bonus of every threshold the score
//   passes (old score <= totalScore < new score) granted; the entries 9 (claimed ids), 10 (score)
//   and 11 (scored claims) are rewritten and its nextTasks opened. Answers {"missionVoList": the
//   opened records by id, "missionId"}.
// "StoryGetTicketInfo" [user id, second]: the ticket entry after the recharges due: {"userId",
//   "infoType": 7, "info": count text, "time": last recharge}.
// "story.buyPlaneTicket" [user id, 13000001, n, second]: n tickets for n x the ticket's
//   quickBuyCost truncated, in diamonds, never past the limit. Answers {"0": the new count}.
// "story.open" [user id, trip id, second]: a trip never run is free when the level and its
//   predecessor allow it (else 30904) and lasts freeTime; any other start takes a ticket and lasts
//   openingTime. The trip's missions are its storyTasks, then missions drawn from randomTasks
//   without repeats, as many as randomTasks has entries, leaving out those another trip under way
//   holds (30914 when too few are left); its reward is completeRewardss. A former run's missions
//   are dropped. Answers `StoryAtk` {"storyVo", "missionVoList"}.
// "story.skipMissionCondition" [user id, mission id, condition id, second]: a condition of an
//   open story mission below its count is set to its count for its gemForSkipping diamonds (-1:
//   refused). Answers {"missionVo": the record}.
// "story.finishMission" [user id, trip id, mission id, second]: the trip's current mission, before
//   the trip's end, with every condition met, is finished: its drop is granted (depot rule of
//   rewards), the trip moves on; after its last mission the trip's reward is granted past the
//   depots' limits and completeTimes rises. Answers {"missionVoList": the trip's missions left}.
// A refusal changes nothing.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/grants.h"
#include "server/api/missions.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/api/speedup_price.h"
#include "server/store/missions.h"
#include "server/store/players.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// A reward list as the entity -> amount map GrantAll takes (amounts of one entity added up).
Json RewardMap(const std::vector<Reward>& rewards) {
  Json out = Json::object();
  for (const Reward& r : rewards) out[r.entity] = out.value(r.entity, std::int64_t(0)) + r.amount;
  return out;
}

Json TripMissions(const store::StoryRecord& trip) {
  return wire::ParseObject(trip.missions);
}

std::variant<int, Message> MissionIdParam(const Context& c, std::size_t index) {
  auto id = IntParam(c, index);
  if (!id || *id <= 0) return BadParameter("parameter " + std::to_string(index + 1) + " is not a mission id");
  return int(*id);
}

Message GetMissionVo(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = MissionIdParam(c, 1);
  if (auto* refusal = std::get_if<Message>(&id)) return *refusal;
  auto record = store::FindMission(c.tx(), c.userId(), std::get<int>(id));
  if (record) return Message::Ok(Json{{"missionVo", MissionVo(*record)}});
  store::MissionRecord none;
  none.missionId = std::get<int>(id);
  return Message::Ok(Json{{"missionVo", MissionVo(none)}});
}

Message FinishAchievement(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = MissionIdParam(c, 1);
  if (auto* refusal = std::get_if<Message>(&id)) return *refusal;
  const int missionId = std::get<int>(id);
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  const MissionContent& missions = content.missions();
  const TaskRow* task = missions.Task(missionId);
  if (!task || !task->achievement())
    return Refuse(codes::kMissionNotOpen, "no achievement " + std::to_string(missionId));
  Achievements a = LoadAchievements(c.tx(), c.userId());
  if (std::find(a.finished.begin(), a.finished.end(), missionId) != a.finished.end())
    return Refuse(codes::kAchievementClaimed, "achievement " + std::to_string(missionId) + " was claimed already");
  auto record = store::FindMission(c.tx(), c.userId(), missionId);
  if (!record) return Refuse(codes::kMissionNotOpen, "achievement " + std::to_string(missionId) + " is not open");
  if (!MissionMet(missions, *task, *record))
    return Refuse(codes::kMissionNotMet, "achievement " + std::to_string(missionId) + " is not met");

  store::DeleteMission(c.tx(), c.userId(), missionId);
  if (auto refusal = GrantAll(c, content, player, RewardMap(task->rewards))) return *refusal;
  const std::int64_t before = a.score, after = a.score + task->score;
  // Every threshold the claim passes gives its bonus, not only the first.
  for (const BonusRow& row : missions.bonuses())
    if (before <= row.totalScore && row.totalScore < after)
      if (auto refusal = GrantAll(c, content, player, RewardMap(row.bonus))) return *refusal;
  store::SavePlayer(c.tx(), player);
  a.finished.push_back(missionId);
  a.score = after;
  a.obtained.push_back(missionId);
  SaveAchievements(c.tx(), c.userId(), a, c.gmt());

  Json opened = Json::object();
  for (int next : task->nextTasks) {
    const TaskRow* nextTask = missions.Task(next);
    if (!nextTask || !nextTask->achievement()) continue;
    if (std::find(a.finished.begin(), a.finished.end(), next) != a.finished.end()) continue;
    auto open = store::FindMission(c.tx(), c.userId(), next);
    if (!open) {
      open = NewMission(c.userId(), *nextTask, 0, c.gmt());
      store::SaveMission(c.tx(), *open);
    }
    opened[std::to_string(next)] = MissionVo(*open);
  }
  return Message::Ok(Json{{"missionVoList", std::move(opened)}, {"missionId", missionId}});
}

Json TicketInfo(std::int64_t userId, const Tickets& t) {
  return Json{{"userId", userId}, {"infoType", kTicketInfo}, {"info", std::to_string(t.count)}, {"time", t.time}};
}

Message GetTicketInfo(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  return Message::Ok(TicketInfo(c.userId(), SyncTickets(c.tx(), content, std::get<store::Player>(loaded), c.gmt())));
}

Message BuyPlaneTicket(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto item = IntParam(c, 1);
  auto count = IntParam(c, 2);
  if (!item || *item != kAirTicketId) return BadParameter("parameter 2 is not the airplane ticket");
  if (!count || *count < 1) return BadParameter("parameter 3 is not a ticket count");
  if (auto refusal = CheckClientSecond(c, 3)) return *refusal;
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  const TicketRules& rules = content.missions().tickets();
  Tickets t = SyncTickets(c.tx(), content, player, c.gmt());
  if (t.count + *count > rules.limit)
    return Refuse(codes::kTicketLimit, std::to_string(*count) + " more tickets would pass the limit of " +
                                           std::to_string(rules.limit));
  if (auto refusal = TakeDiamonds(c.tx(), player, *count * rules.price)) return *refusal;
  t.count += *count;
  SaveTickets(c.tx(), c.userId(), t);
  return Message::Ok(Json{{"0", t.count}});
}

// The trip's missions: storyTasks first, then draws from randomTasks without repeats, as many as
// randomTasks has entries. A mission that another trip under way holds is not drawn (a mission
// has one record, so it runs in one trip at a time); a replacement is drawn instead.
std::vector<const TaskRow*> DrawMissions(const MissionContent& missions, const StoryRow& row, OrderDice& dice,
                                         const std::function<bool(int)>& heldElsewhere) {
  std::vector<const TaskRow*> out;
  const std::size_t total = row.randomTasks.size();
  auto taken = [&](int id) {
    return std::any_of(out.begin(), out.end(), [id](const TaskRow* t) { return t->taskId == id; });
  };
  for (int id : row.storyTasks)
    if (out.size() < total && !taken(id) && !heldElsewhere(id)) out.push_back(missions.Task(id));
  std::vector<int> pool;
  for (int id : row.randomTasks)
    if (!taken(id) && !heldElsewhere(id) && std::find(pool.begin(), pool.end(), id) == pool.end()) pool.push_back(id);
  while (out.size() < total && !pool.empty()) {
    std::size_t pick = std::size_t(dice.Int(0, std::int64_t(pool.size()) - 1));
    out.push_back(missions.Task(pool[pick]));
    pool.erase(pool.begin() + std::ptrdiff_t(pick));
  }
  return out;
}

Message OpenStory(Context& c, const GameContent& content, OrderDice& dice) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto storyId = IntParam(c, 1);
  if (!storyId) return BadParameter("parameter 2 is not a trip id");
  if (auto refusal = CheckClientSecond(c, 2)) return *refusal;
  const MissionContent& missions = content.missions();
  const StoryRow* row = missions.Story(int(*storyId));
  if (!row) return Refuse(codes::kNoSuchStory, "no trip " + std::to_string(*storyId));
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  auto former = store::FindStory(c.tx(), c.userId(), row->storyId);
  if (!former) {
    if (player.level < row->unlockLv)
      return Refuse(codes::kStoryLocked, "trip " + std::to_string(row->storyId) + " opens at level " +
                                             std::to_string(row->unlockLv));
    if (row->preStory != -1) {
      auto pre = store::FindStory(c.tx(), c.userId(), row->preStory);
      if (!pre || pre->completeTimes <= 0)
        return Refuse(codes::kStoryLocked, "trip " + std::to_string(row->preStory) + " was never completed");
    }
  } else {
    Tickets t = SyncTickets(c.tx(), content, player, c.gmt());
    if (t.count < 1) return Refuse(codes::kNoTicket, "a repeated trip takes an airplane ticket");
    t.count -= 1;
    SaveTickets(c.tx(), c.userId(), t);
  }
  store::DeleteStoryMissions(c.tx(), c.userId(), row->storyId);
  store::StoryRecord trip;
  trip.userId = c.userId();
  trip.storyId = row->storyId;
  trip.completeTimes = former ? former->completeTimes : 0;
  trip.startTime = trip.refTime = c.gmt();
  trip.endTime = c.gmt() + (former ? row->openingTime : row->freeTime);
  trip.drop = Json{{"0", RewardMap(row->completeRewards)}}.dump();
  // A mission another trip under way holds stays there; one left by a trip that ended or moved
  // on is taken over.
  auto heldElsewhere = [&](int id) {
    auto other = store::FindMission(c.tx(), c.userId(), id);
    if (!other || other->storyId == row->storyId) return false;
    if (other->storyId == 0) return true;  // an achievement's record
    auto holder = store::FindStory(c.tx(), c.userId(), other->storyId);
    return holder && TripHolds(*holder, id, c.gmt());
  };
  const std::vector<const TaskRow*> drawn = DrawMissions(missions, *row, dice, heldElsewhere);
  // The client counts a trip's stops by randomTasks: a trip with fewer missions would open with
  // stops shown as done.
  if (drawn.size() < row->randomTasks.size())
    return Refuse(codes::kStoryMissionsBusy, "trip " + std::to_string(row->storyId) +
                                                 " shares missions with a trip under way; finish that one first");
  Json order = Json::object();
  Json records = Json::object();
  for (const TaskRow* task : drawn) {
    store::MissionRecord record = NewMission(c.userId(), *task, row->storyId, c.gmt());
    record.endTime = trip.endTime;
    store::SaveMission(c.tx(), record);
    order[std::to_string(order.size())] = task->taskId;
    records[std::to_string(task->taskId)] = MissionVo(record);
  }
  trip.missions = order.dump();
  store::SaveStory(c.tx(), trip);
  return Message::Ok(Json{{"storyVo", StoryVo(trip)}, {"missionVoList", std::move(records)}});
}

// The caller's open story mission of parameter 2, with its row.
struct OpenStoryMission {
  const TaskRow* task = nullptr;
  store::MissionRecord record;
};

std::variant<OpenStoryMission, Message> FindOpenStoryMission(Context& c, const MissionContent& missions,
                                                             int missionId) {
  const TaskRow* task = missions.Task(missionId);
  auto record = store::FindMission(c.tx(), c.userId(), missionId);
  if (!task || !task->story() || !record || record->storyId == 0)
    return Refuse(codes::kMissionNotOpen, "no open trip mission " + std::to_string(missionId));
  return OpenStoryMission{task, *record};
}

Message SkipCondition(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = MissionIdParam(c, 1);
  if (auto* refusal = std::get_if<Message>(&id)) return *refusal;
  auto conditionId = IntParam(c, 2);
  if (!conditionId) return BadParameter("parameter 3 is not a condition id");
  const MissionContent& missions = content.missions();
  auto found = FindOpenStoryMission(c, missions, std::get<int>(id));
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  OpenStoryMission& open = std::get<OpenStoryMission>(found);
  const auto& ids = open.task->conditionIds;
  if (std::find(ids.begin(), ids.end(), int(*conditionId)) == ids.end())
    return Refuse(codes::kNoSuchCondition, "the mission has no condition " + std::to_string(*conditionId));
  const ConditionRow* cond = missions.Condition(int(*conditionId));
  if (cond->gemForSkipping < 0) return Refuse(codes::kNotSkippable, "the condition cannot be skipped");
  Json progress = wire::ParseObject(open.record.progress);
  if (ConditionCount(progress, *conditionId) >= cond->count)
    return Refuse(codes::kConditionMet, "the condition is met already");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  if (auto refusal = TakeDiamonds(c.tx(), std::get<store::Player>(loaded), cond->gemForSkipping)) return *refusal;
  progress[std::to_string(*conditionId)] = cond->count;
  open.record.progress = progress.dump();
  open.record.updateTime = c.gmt();
  store::SaveMission(c.tx(), open.record);
  return Message::Ok(Json{{"missionVo", MissionVo(open.record)}});
}

Message FinishMission(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto storyId = IntParam(c, 1);
  if (!storyId) return BadParameter("parameter 2 is not a trip id");
  auto id = MissionIdParam(c, 2);
  if (auto* refusal = std::get_if<Message>(&id)) return *refusal;
  const int missionId = std::get<int>(id);
  const MissionContent& missions = content.missions();
  const StoryRow* row = missions.Story(int(*storyId));
  auto trip = row ? store::FindStory(c.tx(), c.userId(), row->storyId) : std::nullopt;
  if (!trip) return Refuse(codes::kNoSuchStory, "no trip " + std::to_string(*storyId) + " under way");
  if (trip->endTime < c.gmt()) return Refuse(codes::kStoryExpired, "the trip has ended");
  Json order = TripMissions(*trip);
  auto current = order.find("0");
  if (current == order.end() || !current->is_number_integer() || current->get<std::int64_t>() != missionId)
    return Refuse(codes::kNotCurrentMission, "mission " + std::to_string(missionId) + " is not the current one");
  auto found = FindOpenStoryMission(c, missions, missionId);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  const OpenStoryMission& open = std::get<OpenStoryMission>(found);
  if (!MissionMet(missions, *open.task, open.record))
    return Refuse(codes::kMissionNotMet, "mission " + std::to_string(missionId) + " is not met");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);

  store::DeleteMission(c.tx(), c.userId(), missionId);
  Json drop = Json::parse(open.record.drop, nullptr, false);
  if (auto refusal = GrantAll(c, content, player, drop)) return *refusal;
  // The missions left move down one position: "0" is the next one.
  Json left = Json::object();
  for (std::size_t i = 1; i < order.size(); ++i)
    if (auto it = order.find(std::to_string(i)); it != order.end()) left[std::to_string(left.size())] = *it;
  trip->missions = left.dump();
  trip->refTime = c.gmt();
  if (left.empty()) {
    Json reward = Json::parse(trip->drop, nullptr, false);
    if (reward.is_object() && reward.contains("0"))
      if (auto refusal = GrantAll(c, content, player, reward["0"], 1, DepotRule::kPastLimit)) return *refusal;
    trip->completeTimes += 1;
  }
  store::SavePlayer(c.tx(), player);
  store::SaveStory(c.tx(), *trip);
  CountCondition(c, content, kFinishStoryCount, 0, 1);
  Json records = Json::object();
  for (const auto& [position, next] : left.items())
    if (auto record = store::FindMission(c.tx(), c.userId(), next.get<std::int64_t>()))
      records[std::to_string(record->missionId)] = MissionVo(*record);
  return Message::Ok(Json{{"missionVoList", std::move(records)}});
}

}  // namespace

void RegisterStoryApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  auto dice = std::make_shared<OrderDice>(options.randomSeed);
  api.Register("story.getMissionVo", Access::kSession, [](Context& c) { return GetMissionVo(c); });
  api.Register("story.finishAchievement", Access::kSession,
               [content](Context& c) { return FinishAchievement(c, *content); });
  api.Register("StoryGetTicketInfo", Access::kSession, [content](Context& c) { return GetTicketInfo(c, *content); });
  api.Register("story.buyPlaneTicket", Access::kSession, [content](Context& c) { return BuyPlaneTicket(c, *content); });
  api.Register("story.open", Access::kSession, [content, dice](Context& c) { return OpenStory(c, *content, *dice); });
  api.Register("story.skipMissionCondition", Access::kSession,
               [content](Context& c) { return SkipCondition(c, *content); });
  api.Register("story.finishMission", Access::kSession, [content](Context& c) { return FinishMission(c, *content); });
}

}  // namespace server
