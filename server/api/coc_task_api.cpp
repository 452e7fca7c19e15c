// The guild tasks ("story.*CocMission"): each member's list of the day, drawn for the guild's
// level from Bm_task_cocConfig (listLimit of its randomTasks, without repeats), with the day's
// submissions (completeCount) and paid resets (resettingCount). A taken task is an open mission
// record (no trip), counted like every mission and read back by "story.getMissionVo". Every call
// is [user, ..., second] for the session's user, a guild member (else 21112); the second is read
// for its type only. Answers:
//   story.dailyRefCocMission [user, second]   {cocMissionVo, cocMemberVo}: the day's list, drawn
//                                             once per server day (the same day, the same list)
//   story.takeCocMission [user, task, second] {}: an offered task of the list, none taken, a
//                                             submission left; else 21113, 21116, 21117
//   story.giveUpCocMission [user, task, second] {}: the taken task is offered again; else 21113
//   story.finishCocMission [user, task, second] {}: the taken task with every condition met by the
//                                             server's counts, a submission left: its rewards are
//                                             granted past the depots' limits; else 21118
//   story.manualRefCocMission [user, second]  {cocMissionVo, cocMemberVo}: no submissions and a
//                                             reset left (else 21115), cocDailyTaskResetCost
//                                             diamonds taken (else 30106): a new list with the
//                                             day's submissions again
// States of the list: 0 offered, 1 done, 2 taken, 3 taken with every condition met.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/guild_records.h"
#include "server/api/missions.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/api/server_day.h"
#include "server/store/guild.h"
#include "server/store/guild_gifts.h"
#include "server/store/guild_tasks.h"
#include "server/store/missions.h"
#include "server/store/players.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// Guild money and guild experience, which the shared grants leave out (module and item).
constexpr const char* kCocMoneyEntity = "1818000001";
constexpr const char* kCocExpEntity = "1616000001";
constexpr std::int64_t kTaskOffered = 0, kTaskDone = 1, kTaskTaken = 2, kTaskMet = 3;

struct TaskShared {
  std::shared_ptr<const GameContent> content;
  std::shared_ptr<OrderDice> dice;
};

// The caller as a guild member with a town.
struct TaskCaller {
  store::GuildMember member;
  store::Guild guild;
  store::Player player;
};

std::variant<TaskCaller, Message> TaskReadCaller(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto member = store::MemberOf(c.tx(), c.userId());
  auto guild = member ? store::LoadGuild(c.tx(), member->cocId) : std::nullopt;
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!member || !guild || !player) return Message::Fail(codes::kNotInGuild, "the caller is in no guild");
  return TaskCaller{*member, *guild, *player};
}

// Drops the open mission records of the list's taken tasks.
void TaskDropRecords(Context& c, const store::GuildTaskList& list) {
  for (const auto& [id, state] : list.tasks)
    if (state == kTaskTaken || state == kTaskMet) store::DeleteMission(c.tx(), c.userId(), id);
}

store::GuildTaskList TaskDraw(const TaskShared& s, const TaskCaller& who, std::int64_t now) {
  store::GuildTaskList list;
  list.day = ServerDay(who.player, now);
  list.guildLevel = who.guild.level;
  list.updateTime = now;
  const GuildTaskLevelRow* row = s.content->guildGifts().TaskLevel(who.guild.level);
  if (!row) return list;
  list.canFinishCount = row->completeCount;
  list.canRefCount = row->resettingCount;
  std::vector<int> pool;
  for (int id : row->randomTasks)
    if (s.content->missions().Task(id)) pool.push_back(id);
  for (std::int64_t n = 0; n < row->listLimit && !pool.empty(); ++n) {
    const auto pick = pool.begin() + s.dice->Int(0, std::int64_t(pool.size()) - 1);
    list.tasks.emplace_back(*pick, kTaskOffered);
    pool.erase(pick);
  }
  return list;
}

// Today's list, drawn when there is none of today.
store::GuildTaskList TaskToday(Context& c, const TaskShared& s, const TaskCaller& who) {
  auto list = store::LoadGuildTasks(c.tx(), c.userId());
  if (list && list->day == ServerDay(who.player, c.gmt())) return *list;
  if (list) TaskDropRecords(c, *list);
  store::GuildTaskList fresh = TaskDraw(s, who, c.gmt());
  store::SaveGuildTasks(c.tx(), c.userId(), fresh);
  return fresh;
}

bool TaskMet(Context& c, const GameContent& content, std::int64_t taskId) {
  const TaskRow* task = content.missions().Task(int(taskId));
  auto record = store::FindMission(c.tx(), c.userId(), taskId);
  return task && record && MissionMet(content.missions(), *task, *record);
}

Message TaskAnswer(Context& c, const TaskCaller& who, const store::GuildTaskList& list) {
  Json missionVo{{"userId", c.userId()},
                 {"canFinishCount", list.canFinishCount},
                 {"canRefCount", list.canRefCount},
                 {"updateTime", list.updateTime}};
  return Message::Ok(Json{{"cocMissionVo", std::move(missionVo)}, {"cocMemberVo", MemberRecord(c.tx(), who.member)}});
}

// The list entry of a task; null when the list has none.
std::pair<std::int64_t, std::int64_t>* TaskEntry(store::GuildTaskList& list, std::int64_t taskId) {
  for (auto& entry : list.tasks)
    if (entry.first == taskId) return &entry;
  return nullptr;
}

bool TaskAnyTaken(const store::GuildTaskList& list) {
  for (const auto& [id, state] : list.tasks)
    if (state == kTaskTaken || state == kTaskMet) return true;
  return false;
}

Message TaskDailyRef(Context& c, const TaskShared& s) {
  auto read = TaskReadCaller(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  const TaskCaller& who = std::get<TaskCaller>(read);
  return TaskAnswer(c, who, TaskToday(c, s, who));
}

Message TaskTake(Context& c, const TaskShared& s) {
  auto read = TaskReadCaller(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  const TaskCaller& who = std::get<TaskCaller>(read);
  auto id = IntParam(c, 1);
  if (!id) return BadParameter("parameter 2 is not a task id");
  store::GuildTaskList list = TaskToday(c, s, who);
  auto* entry = TaskEntry(list, *id);
  const TaskRow* task = s.content->missions().Task(int(*id));
  if (!entry || !task || entry->second != kTaskOffered)
    return Message::Fail(codes::kCocTaskNotOffered, "the task is not offered on the list");
  if (TaskAnyTaken(list)) return Message::Fail(codes::kCocTaskOneAtATime, "another guild task is taken");
  if (list.canFinishCount < 1) return Message::Fail(codes::kCocTaskNoSubmissions, "no submissions are left today");
  entry->second = kTaskTaken;
  list.updateTime = c.gmt();
  store::SaveGuildTasks(c.tx(), c.userId(), list);
  store::SaveMission(c.tx(), NewMission(c.userId(), *task, 0, c.gmt()));
  return Message::Ok();
}

Message TaskGiveUp(Context& c, const TaskShared& s) {
  auto read = TaskReadCaller(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  const TaskCaller& who = std::get<TaskCaller>(read);
  auto id = IntParam(c, 1);
  if (!id) return BadParameter("parameter 2 is not a task id");
  store::GuildTaskList list = TaskToday(c, s, who);
  auto* entry = TaskEntry(list, *id);
  if (!entry || (entry->second != kTaskTaken && entry->second != kTaskMet))
    return Message::Fail(codes::kCocTaskNotOffered, "the task is not taken");
  entry->second = kTaskOffered;
  list.updateTime = c.gmt();
  store::SaveGuildTasks(c.tx(), c.userId(), list);
  store::DeleteMission(c.tx(), c.userId(), *id);
  return Message::Ok();
}

Message TaskFinish(Context& c, const TaskShared& s) {
  auto read = TaskReadCaller(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  TaskCaller who = std::get<TaskCaller>(read);
  auto id = IntParam(c, 1);
  if (!id) return BadParameter("parameter 2 is not a task id");
  const GameContent& content = *s.content;
  store::GuildTaskList list = TaskToday(c, s, who);
  auto* entry = TaskEntry(list, *id);
  const TaskRow* task = content.missions().Task(int(*id));
  if (!entry || !task || (entry->second != kTaskTaken && entry->second != kTaskMet) || list.canFinishCount < 1 ||
      !TaskMet(c, content, *id))
    return Message::Fail(codes::kCocTaskNotDone, "the task is not ready to submit, or no submissions are left");
  Json rewards = Json::object();
  std::int64_t money = 0, guildExp = 0;
  for (const Reward& r : task->rewards) {
    if (r.entity.ends_with(kCocMoneyEntity)) money += r.amount;
    else if (r.entity.ends_with(kCocExpEntity)) guildExp += r.amount;
    else rewards[r.entity] = rewards.value(r.entity, std::int64_t{0}) + r.amount;
  }
  if (money > 0) store::SetCocMoney(c.tx(), c.userId(), store::CocMoney(c.tx(), c.userId()) + money, c.gmt());
  if (guildExp > 0) AddGuildExp(c.tx(), content.guild(), who.guild.cocId, guildExp);
  // The client applies the task's rewards past the depots' limits.
  if (auto refusal = GrantAll(c, content, who.player, rewards, 1, DepotRule::kPastLimit)) return *refusal;
  store::SavePlayer(c.tx(), who.player);
  entry->second = kTaskDone;
  --list.canFinishCount;
  list.updateTime = c.gmt();
  store::SaveGuildTasks(c.tx(), c.userId(), list);
  store::AddFinishedGuildTask(c.tx(), c.userId());
  store::DeleteMission(c.tx(), c.userId(), *id);
  return Message::Ok();
}

Message TaskManualRef(Context& c, const TaskShared& s) {
  auto read = TaskReadCaller(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  TaskCaller who = std::get<TaskCaller>(read);
  const GameContent& content = *s.content;
  store::GuildTaskList list = TaskToday(c, s, who);
  if (list.canFinishCount > 0 || list.canRefCount < 1)
    return Message::Fail(codes::kCocTaskNoReset, "submissions are left, or no resets are left today");
  const std::vector<Cost> cost = {{Cost::kDiamonds, 0, content.guildGifts().taskResetCost()}};
  if (int code = CheckFunds(c.tx(), who.player, cost)) return Message::Fail(code, "too few diamonds for a reset");
  Charge(c.tx(), content, who.player, cost, c.gmt());
  TaskDropRecords(c, list);
  store::GuildTaskList fresh = TaskDraw(s, who, c.gmt());
  fresh.canRefCount = list.canRefCount - 1;
  store::SaveGuildTasks(c.tx(), c.userId(), fresh);
  return TaskAnswer(c, who, fresh);
}

}  // namespace

void FillMemberTasks(store::Transaction& tx, std::int64_t userId, Json& record) {
  Json missions = Json::object();
  if (auto list = store::LoadGuildTasks(tx, userId))
    for (const auto& [id, state] : list->tasks) missions[std::to_string(id)] = state;
  record["missions"] = std::move(missions);
  record["totalMissionNum"] = store::FinishedGuildTasks(tx, userId);
}

void RegisterCocTaskApis(Api& api, const GameApiOptions& options) {
  TaskShared s{options.content, std::make_shared<OrderDice>(options.randomSeed)};
  auto reg = [&api](const char* name, Handler handler) { api.Register(name, Access::kSession, std::move(handler)); };
  reg("story.dailyRefCocMission", [s](Context& c) { return TaskDailyRef(c, s); });
  reg("story.takeCocMission", [s](Context& c) { return TaskTake(c, s); });
  reg("story.giveUpCocMission", [s](Context& c) { return TaskGiveUp(c, s); });
  reg("story.finishCocMission", [s](Context& c) { return TaskFinish(c, s); });
  reg("story.manualRefCocMission", [s](Context& c) { return TaskManualRef(c, s); });
}

}  // namespace server
