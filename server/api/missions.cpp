/*
 * Raises the progress of a player's missions when actions are counted, and keeps the achievement
 * and ticket entries beside them. The counting calls all end in Raise, which picks missions by the
 * content tables before it reads a record. Progress and rewards are stored as JSON text, parsed on
 * reading and dumped on writing, so a change reaches the store only through a save. Reads and
 * writes go through the caller's transaction, and the clock is passed in or taken from the
 * context.
 */
#include "server/api/missions.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "server/store/player_items.h"
#include "server/wire/object_builder.h"

namespace server {
namespace {

// Text that does not parse, or is no array, gives an empty list, and elements that are not
// integers are dropped: [5,"x",7] gives 5 and 7.
std::vector<std::int64_t> ParsedIds(const std::string& text) {
  std::vector<std::int64_t> out;
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_array())
    for (const Json& v : parsed)
      if (v.is_number_integer()) out.push_back(v.get<std::int64_t>());
  return out;
}

// A decimal count, possibly in double quotes; 0 for anything else.
std::int64_t ParsedCount(std::string text) {
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits: "12x" stops before the end and gives 0, not 12.
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool AnyItem(const std::string& item) { return item == "00000000" || item == "99999999"; }

// The wildcards are tested first, since "00000000" would otherwise parse to 0 and match only item
// 0. Other texts compare as numbers, so leading zeros do not matter: "00000012" matches item 12.
bool ItemMatches(const std::string& wanted, std::int64_t item) {
  if (AnyItem(wanted)) return true;
  std::int64_t id = 0;
  auto [end, ec] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), id);
  return ec == std::errc() && end == wanted.data() + wanted.size() && id == item;
}

// Whether the mission counts now: an achievement, or a mission its trip still holds before the
// trip's end (the client tracks every open mission of a trip, not only the current one).
bool OpenToCounting(store::Transaction& tx, const store::MissionRecord& record, std::int64_t now,
                    std::vector<store::StoryRecord>& trips, bool& tripsLoaded) {
  // Story id 0 marks an achievement, which belongs to no trip and has no end to check.
  if (record.storyId == 0) return true;
  // The trips are read for the first trip mission only and then shared by the caller's whole loop.
  // The flag, not an empty list, says they were read, so a player without trips costs one read
  // too.
  if (!tripsLoaded) {
    trips = store::LoadStories(tx, record.userId);
    tripsLoaded = true;
  }
  for (const store::StoryRecord& trip : trips)
    if (trip.storyId == record.storyId) return TripHolds(trip, record.missionId, now);
  // A mission whose trip has no record left does not count.
  return false;
}

// One count of an action: raises the matching conditions by amount, or to at least amount (a
// count that is a total).
struct Count {
  int type = 0;
  std::int64_t item = 0;
  std::int64_t amount = 0;
  bool total = false;
};

// A condition id that the content does not know arrives as null and matches nothing.
bool Counts(const ConditionRow* cond, const Count& count) {
  return cond && count.amount > 0 && cond->type == count.type && ItemMatches(cond->item, count.item);
}

// Raises the matching conditions of the open missions by each count in turn; a mission's record
// is written once. Only the records of missions holding a matching condition are read: most
// counts match none.
void Raise(Context& c, const GameContent& content, std::initializer_list<Count> counts) {
  // Leaves before any store read when there is no user or no positive amount.
  if (c.userId() == 0 || std::none_of(counts.begin(), counts.end(), [](const Count& n) { return n.amount > 0; }))
    return;
  const MissionContent& missions = content.missions();
  auto matches = [&](const TaskRow& task) {
    for (int id : task.conditionIds)
      for (const Count& count : counts)
        if (Counts(missions.Condition(id), count)) return true;
    return false;
  };
  std::vector<store::StoryRecord> trips;
  bool tripsLoaded = false;
  for (std::int64_t missionId : store::LoadMissionIds(c.tx(), c.userId())) {
    const TaskRow* task = missions.Task(int(missionId));
    if (!task || !matches(*task)) continue;
    auto record = store::FindMission(c.tx(), c.userId(), missionId);
    if (!record) continue;
    if (!OpenToCounting(c.tx(), *record, c.gmt(), trips, tripsLoaded)) continue;
    Json progress = wire::ParseObject(record->progress);
    bool changed = false;
    // The counts work on the same progress map, so a later count sees what an earlier one raised.
    for (const Count& count : counts)
      for (int id : task->conditionIds) {
        const ConditionRow* cond = missions.Condition(id);
        if (!Counts(cond, count)) continue;
        const std::int64_t reached = ConditionCount(progress, id);
        // With a count of 10 and 8 reached, adding 5 gives min(10, 13) = 10, while a total of 6
        // gives 6 and is dropped below. Capping the amount before the addition keeps a huge amount
        // from overflowing the sum.
        const std::int64_t raised =
            std::min(cond->count, count.total ? count.amount : reached + std::min(count.amount, cond->count));
        // Progress never goes down, neither for a smaller total nor when the stored value is above
        // the condition's count.
        if (raised <= reached) continue;
        progress[std::to_string(id)] = raised;
        changed = true;
      }
    // An unchanged mission is not saved, so its update time stays that of the last real progress.
    if (!changed) continue;
    record->progress = progress.dump();
    record->updateTime = c.gmt();
    store::SaveMission(c.tx(), *record);
  }
}
}  // namespace

void CountCondition(Context& c, const GameContent& content, int type, std::int64_t item, std::int64_t amount) {
  Raise(c, content, {{type, item, amount, false}});
}

void ReachCondition(Context& c, const GameContent& content, int type, std::int64_t item, std::int64_t total) {
  Raise(c, content, {{type, item, total, true}});
}

void CountPlaced(Context& c, const GameContent& content, std::int64_t itemDefId) {
  constexpr std::int64_t kTreeType = 26;
  // The type is what stands above the last six digits: 26000123 / 1000000 = 26 is a tree.
  const bool tree = itemDefId / 1000000 == kTreeType;
  // One call with all counts lets a mission that matches several be written once. For a thing that
  // is no tree the last amount is 0, which Counts turns away.
  Raise(c, content,
        {{kPlaceBuilding, itemDefId, 1}, {kObtainBuildingCount, itemDefId, 1}, {kObtainSpecialBuildingCount, itemDefId, 1},
         {kPlantTree, itemDefId, tree ? 1 : 0}});
}

bool TripHolds(const store::StoryRecord& trip, std::int64_t missionId, std::int64_t now) {
  // The end second itself still belongs to the trip: with an end of 100 the trip holds at 100 and
  // no longer at 101.
  if (trip.endTime < now) return false;
  const Json missions = wire::ParseObject(trip.missions);
  return std::any_of(missions.begin(), missions.end(),
                     [&](const Json& id) { return id.is_number_integer() && id.get<std::int64_t>() == missionId; });
}

// Progress and drop are parsed here so that they go out as nested JSON, not as strings.
Json MissionVo(const store::MissionRecord& r) {
  return Json{{"userId", r.userId},
              {"missionId", r.missionId},
              {"conditionsProgress", wire::ParseObject(r.progress)},
              {"drop", wire::ParseObject(r.drop)},
              {"missionUpdateTime", r.updateTime},
              {"missionStartTime", r.startTime},
              {"missionEndTime", r.endTime}};
}

Json StoryVo(const store::StoryRecord& r) {
  return Json{{"userId", r.userId},
              {"storyId", r.storyId},
              {"missions", wire::ParseObject(r.missions)},
              {"completeTimes", r.completeTimes},
              {"drop", wire::ParseObject(r.drop)},
              {"storyStartTime", r.startTime},
              {"storyEndTime", r.endTime},
              {"storyRefTime", r.refTime}};
}

store::MissionRecord NewMission(std::int64_t userId, const TaskRow& task, std::int64_t storyId, std::int64_t now) {
  store::MissionRecord r;
  r.userId = userId;
  r.missionId = task.taskId;
  r.storyId = storyId;
  Json progress = Json::object();
  for (int id : task.conditionIds) progress[std::to_string(id)] = 0;
  Json drop = Json::object();
  // Rewards naming the same entity add up: 5 and 3 of one give a drop of 8. The typed zero makes
  // the lookup return 64 bits, as value() takes its result type from the default.
  for (const Reward& reward : task.rewards)
    drop[reward.entity] = drop.value(reward.entity, std::int64_t(0)) + reward.amount;
  r.progress = progress.dump();
  r.drop = drop.dump();
  r.startTime = r.updateTime = now;
  return r;
}

// A value that is not an integer reads as 0, like a missing one.
std::int64_t ConditionCount(const Json& progress, std::int64_t conditionId) {
  auto it = progress.find(std::to_string(conditionId));
  return it != progress.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// A condition missing from the content keeps the mission unmet, while a task without conditions is
// met at once.
bool MissionMet(const MissionContent& content, const TaskRow& task, const store::MissionRecord& record) {
  Json progress = wire::ParseObject(record.progress);
  for (int id : task.conditionIds) {
    const ConditionRow* cond = content.Condition(id);
    if (!cond) return false;
    if (ConditionCount(progress, id) < cond->count) return false;
  }
  return true;
}

namespace {
// The achievement entries, and whether the score entry is stored at all.
Achievements ReadAchievements(store::Transaction& tx, std::int64_t userId, bool* scoreStored) {
  Achievements a;
  // The lowest and highest of the three types bound a single range read, whatever their order;
  // other entries inside the range are passed over by the tests below.
  const auto [first, last] =
      std::minmax({kAchievementsFinishedInfo, kAchievementScoreInfo, kAchievementRewardsInfo});
  for (const store::InfoEntry& e : store::LoadInfoRange(tx, userId, first, last)) {
    if (e.infoType == kAchievementsFinishedInfo) a.finished = ParsedIds(e.info);
    if (e.infoType == kAchievementScoreInfo) {
      a.score = ParsedCount(e.info);
      // The flag is only ever set to true, so the caller must start it at false.
      if (scoreStored) *scoreStored = true;
    }
    if (e.infoType == kAchievementRewardsInfo) a.obtained = ParsedIds(e.info);
  }
  return a;
}
}  // namespace

Achievements LoadAchievements(store::Transaction& tx, std::int64_t userId) {
  return ReadAchievements(tx, userId, nullptr);
}

// Replaces all three entries, so pass a fully loaded value: a list left empty would wipe the
// stored one. The forms written are those ParsedIds and ParsedCount read back.
void SaveAchievements(store::Transaction& tx, std::int64_t userId, const Achievements& a, std::int64_t now) {
  store::SetInfo(tx, userId, {kAchievementsFinishedInfo, Json(a.finished).dump(), now});
  store::SetInfo(tx, userId, {kAchievementScoreInfo, std::to_string(a.score), now});
  store::SetInfo(tx, userId, {kAchievementRewardsInfo, Json(a.obtained).dump(), now});
}

void OpenFirstAchievements(store::Transaction& tx, const GameContent& content, std::int64_t userId, std::int64_t now) {
  bool scoreStored = false;
  const Achievements a = ReadAchievements(tx, userId, &scoreStored);
  // The score entry stands for all three. What was read is written back, so id lists stored
  // without a score survive.
  if (!scoreStored) SaveAchievements(tx, userId, a, now);
  auto claimed = [&](std::int64_t id) {
    return std::find(a.finished.begin(), a.finished.end(), id) != a.finished.end();
  };
  // The open missions in one read: most of the achievements are open already.
  const std::vector<std::int64_t> ids = store::LoadMissionIds(tx, userId);
  std::set<std::int64_t> open(ids.begin(), ids.end());
  for (const TaskRow& task : content.missions().tasks()) {
    // A follow-up opens once its predecessor is claimed (also one added to the tables later).
    if (!task.achievement() || (task.preTask > 0 && !claimed(task.preTask)) || claimed(task.taskId)) continue;
    // Saving a fresh record over an open mission would reset its progress to 0. The insert also
    // marks the task as open for the rest of the loop.
    if (!open.insert(task.taskId).second) continue;
    store::SaveMission(tx, NewMission(userId, task, 0, now));
  }
}

Tickets DueTickets(store::Transaction& tx, const GameContent& content, const store::Player& player,
                   std::int64_t now) {
  const TicketRules& rules = content.missions().tickets();
  // Without a stored entry the player has 0 tickets, and recharging is reckoned from registration.
  Tickets t{0, player.registerTime};
  if (auto entry = store::FindInfo(tx, player.userId, kTicketInfo)) t = {ParsedCount(entry->info), entry->time};
  // Guards the division against a zero interval, and the count against a clock behind the last
  // recharge.
  if (rules.interval <= 0 || now <= t.time) return t;
  // With an interval of 600, a last recharge at 1000 and now at 2500, k is 2 and the time becomes
  // 2200; the 300 seconds left over count towards the next ticket.
  const std::int64_t k = (now - t.time) / rules.interval;
  // A count already above the limit is kept, not cut down. The time below moves on even when the
  // tickets are full, so a full spell saves up no recharges.
  if (t.count < rules.limit) t.count = std::min(rules.limit, t.count + k);
  t.time += k * rules.interval;
  return t;
}

Tickets SyncTickets(store::Transaction& tx, const GameContent& content, const store::Player& player,
                    std::int64_t now) {
  const Tickets due = DueTickets(tx, content, player, now);
  auto entry = store::FindInfo(tx, player.userId, kTicketInfo);
  // Writes only on a difference; a missing entry is created even when no recharge is due.
  if (!entry || ParsedCount(entry->info) != due.count || entry->time != due.time) SaveTickets(tx, player.userId, due);
  return due;
}

void SaveTickets(store::Transaction& tx, std::int64_t userId, const Tickets& tickets) {
  // The entry's time is the last recharge, not the moment of saving: DueTickets reckons from it,
  // and the current second would lose the started interval.
  store::SetInfo(tx, userId, {kTicketInfo, std::to_string(tickets.count), tickets.time});
}

void FillMissionMembers(store::Transaction& tx, const GameContent& content, const store::Player& player,
                        std::int64_t now, Json& out) {
  // Keyed by id, one record per id.
  const std::vector<store::MissionRecord> missions = store::LoadMissions(tx, player.userId);
  wire::ObjectBuilder missionList;
  missionList.reserve(missions.size());
  for (const store::MissionRecord& r : missions) missionList.Append(std::to_string(r.missionId)) = MissionVo(r);
  const std::vector<store::StoryRecord> stories = store::LoadStories(tx, player.userId);
  wire::ObjectBuilder storyList;
  storyList.reserve(stories.size());
  for (const store::StoryRecord& r : stories) storyList.Append(std::to_string(r.storyId)) = StoryVo(r);
  out["missionList"] = missionList.Take();
  out["storyList"] = storyList.Take();
  // Only the recharge time is set here, not the ticket count.
  out["ticketRefTime"] = DueTickets(tx, content, player, now).time;
}

}  // namespace server
