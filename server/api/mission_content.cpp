/*
 * Loads missions, their conditions, score bonuses, trips and ticket rules, and links them by id.
 * FromJson works in a fixed order: conditions first, then the missions that name them, then the
 * trips that name missions, each step checking against what is already stored. Missing references
 * are dropped with a warning, while malformed values throw. Missions and trips lie in vectors in
 * table order, with maps from id to position beside them, which Task and Story use for their
 * lookups.
 */
#include "server/api/mission_content.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <system_error>

#include "server/api/content_reader.h"

namespace server {
namespace {

using namespace content;

// The reward slots of a list member, empty slots ("" or "-1" ids) left out.
std::vector<Reward> RewardList(const Json& row, const char* name, const char* id, const char* amount,
                               const std::string& w) {
  std::vector<Reward> out;
  // A missing column means no rewards; a column that is present must still read as a list.
  if (!row.contains(name)) return out;
  const Json& list = List(row, name, w);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string wi = At(w + "." + name, i);
    std::string entity = Text(list[i], id, wi);
    // The skip comes before the amount is read, so an empty slot's amount is never looked at.
    if (EmptySlot(entity)) continue;
    out.push_back({entity, Int(list[i], amount, wi)});
  }
  return out;
}

std::vector<int> IntListOr(const Json& row, const char* name, const std::string& w) {
  return row.contains(name) ? IntList(row, name, w) : std::vector<int>{};
}

// A profile row's value as a decimal integer.
std::int64_t ProfileValue(const Json& rows, const std::string& key, std::int64_t fallback) {
  // The first row with the key decides, and the values of other rows are not read. The fallback
  // applies only when no row has the key, not when its value is bad.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string w = At("Module_profileConfig", i);
    if (Text(rows[i], "key", w) != key) continue;
    std::string text = Text(rows[i], "value", w);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "60s" parses as 60 but stops at the "s", so it is rejected,
    // as is an empty text.
    if (ec != std::errc() || end != text.data() + text.size()) throw ContentError(w + ".value is not a number");
    return value;
  }
  return fallback;
}

}  // namespace

const std::vector<std::string>& MissionContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_taskConfig", "Bm_task_conditionConfig",
                                                  "Bm_task_achievement_bonusConfig", "Bm_storyConfig",
                                                  "Module_profileConfig"};
  return kNames;
}

int MissionContent::ConditionType(const std::string& content) {
  // Eight characters or fewer leave no type part, and the subtraction below needs this guard.
  if (content.size() <= 8) return 0;
  const char* begin = content.data();
  const char* end = begin + content.size() - 8;
  int type = 0;
  auto [stop, ec] = std::from_chars(begin, end, type);
  // For "1200000007" the range is "12" and the result is 12. For "1x00000007" parsing stops at the
  // "x", before the end, so the result is 0.
  return ec == std::errc() && stop == end ? type : 0;
}

MissionContent MissionContent::FromJson(const MapContent::Tables& tables, const Json& itemTable) {
  MissionContent out;
  const Json& conditions = Rows(tables, "Bm_task_conditionConfig");
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const std::string w = At("Bm_task_conditionConfig", i);
    ConditionRow r;
    r.conditionId = int(Int(conditions[i], "conditionId", w, 1));
    std::string text = Text(conditions[i], "content", w);
    r.type = ConditionType(text);
    // A content shorter than eight characters is kept whole, and its type is then 0.
    r.item = text.size() > 8 ? text.substr(text.size() - 8) : text;
    r.count = Int(conditions[i], "count", w);
    r.gemForSkipping = Int(conditions[i], "gemForSkipping", w, -1);
    out.conditions_.emplace(r.conditionId, r);  // the first row of an id, as the client finds it
  }
  const Json& tasks = Rows(tables, "Bm_taskConfig");
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const std::string w = At("Bm_taskConfig", i);
    TaskRow r;
    r.taskId = int(Int(tasks[i], "taskId", w, 1));
    r.taskType = int(Int(tasks[i], "taskType", w));
    r.conditionIds = IntList(tasks[i], "conditionIds", w);
    r.preTask = int(IntOr(tasks[i], "preTask", w, -1));
    r.nextTasks = IntListOr(tasks[i], "nextTasks", w);
    r.rewards = RewardList(tasks[i], "basicRewardss", "itemEntityId", "value", w);
    r.score = IntOr(tasks[i], "score", w, 0);
    // One missing condition is enough to drop the mission, and only the first one missing is
    // reported.
    bool whole = true;
    for (int id : r.conditionIds)
      if (!out.conditions_.contains(id)) {
        out.warnings_.push_back(w + ": mission " + std::to_string(r.taskId) + " names condition " +
                                std::to_string(id) + ", which has no row; the mission is left out");
        whole = false;
        break;
      }
    // The first usable row of an id wins and later ones are dropped without a warning. A row left
    // out for its conditions does not claim the id, so a later row with the same id can still be
    // taken.
    if (!whole || out.taskIndex_.contains(r.taskId)) continue;
    // The size before the push is the new row's position. Positions are stored rather than
    // pointers because the vector may move its rows as it grows.
    out.taskIndex_.emplace(r.taskId, out.tasks_.size());
    out.tasks_.push_back(std::move(r));
  }
  const Json& bonuses = Rows(tables, "Bm_task_achievement_bonusConfig");
  for (std::size_t i = 0; i < bonuses.size(); ++i) {
    const std::string w = At("Bm_task_achievement_bonusConfig", i);
    out.bonuses_.push_back({int(Int(bonuses[i], "indexId", w)), Int(bonuses[i], "totalScore", w),
                            RewardList(bonuses[i], "bonuss", "itemEntityId", "value", w)});
  }
  const Json& stories = Rows(tables, "Bm_storyConfig");
  for (std::size_t i = 0; i < stories.size(); ++i) {
    const std::string w = At("Bm_storyConfig", i);
    const Json& s = stories[i];
    StoryRow r;
    r.storyId = int(Int(s, "storyId", w, 1));
    r.preStory = int(Int(s, "preStory", w, -1));
    r.freeTime = Int(s, "freeTime", w);
    r.openingTime = Int(s, "openingTime", w);
    r.unlockLv = Int(s, "unlockLv", w);
    r.completeRewards = RewardList(s, "completeRewardss", "itemId", "count", w);
    // Looks ids up through Task, so the mission table must be complete by now. Achievements and
    // types 85 to 89 are refused just like unknown ids. Order and repeats are kept, and each
    // refused id shortens the list: five random missions with one unknown leave four, which also
    // lowers the trip's number of missions.
    auto keepStory = [&](const char* name) {
      std::vector<int> kept;
      for (int id : IntListOr(s, name, w)) {
        const TaskRow* task = out.Task(id);
        if (task && task->story()) kept.push_back(id);
        else out.warnings_.push_back(w + "." + name + ": " + std::to_string(id) + " is no story mission; left out");
      }
      return kept;
    };
    r.storyTasks = keepStory("storyTasks");
    r.randomTasks = keepStory("randomTasks");
    // Unlike a repeated mission, a repeated trip id stops the load.
    if (out.storyIndex_.contains(r.storyId)) throw ContentError(w + ": trip " + std::to_string(r.storyId) + " twice");
    out.storyIndex_.emplace(r.storyId, out.stories_.size());
    out.stories_.push_back(std::move(r));
  }
  const Json& profile = Rows(tables, "Module_profileConfig");
  out.tickets_.limit = ProfileValue(profile, "ticketLimit", 0);
  out.tickets_.interval = ProfileValue(profile, "ticketChargeInterval", 0);
  out.tickets_.amount = ProfileValue(profile, "ticketChargeAmount", 1);
  if (out.tickets_.limit < 0 || out.tickets_.interval < 0)
    throw ContentError("Module_profileConfig: the ticket limit and interval are not negative");
  // An interval of 0, which is also the value when the key is absent, is accepted only if there
  // are no trips.
  if (!out.stories_.empty() && out.tickets_.interval <= 0)
    throw ContentError("Module_profileConfig: ticketChargeInterval must be positive");
  // A table that is not an array leaves the price at 0. A ticket row without a numeric cost is
  // passed over and the search goes on to the next.
  if (itemTable.is_array())
    for (const Json& row : itemTable)
      if (row.is_object() && row.value("itemDefId", std::int64_t(0)) == kAirTicketId &&
          row.contains("quickBuyCost") && row["quickBuyCost"].is_number()) {
        // Truncation goes toward zero, so a cost of 2.9 becomes 2.
        out.tickets_.price = std::int64_t(std::trunc(row["quickBuyCost"].get<double>()));
        break;
      }
  // Printed only once everything has loaded; if an earlier step throws, the collected warnings are
  // not shown.
  for (const std::string& line : out.warnings_) std::clog << "content: " << line << "\n";
  return out;
}

// Null also stands for a mission that was left out on loading, so callers must test the result.
// FromJson itself relies on this for the trips.
const TaskRow* MissionContent::Task(int taskId) const {
  auto it = taskIndex_.find(taskId);
  return it == taskIndex_.end() ? nullptr : &tasks_[it->second];
}

const ConditionRow* MissionContent::Condition(int conditionId) const {
  auto it = conditions_.find(conditionId);
  return it == conditions_.end() ? nullptr : &it->second;
}

// The pointer leads into the trip vector and lasts no longer than this object.
const StoryRow* MissionContent::Story(int storyId) const {
  auto it = storyIndex_.find(storyId);
  return it == storyIndex_.end() ? nullptr : &stories_[it->second];
}

}  // namespace server
