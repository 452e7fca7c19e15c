// What the game server reads for missions, story trips and achievements: the mission table
// (Bm_taskConfig), its conditions (Bm_task_conditionConfig), the achievement score bonuses
// (Bm_task_achievement_bonusConfig), the trips (Bm_storyConfig), the ticket parameters of the
// profile table (Module_profileConfig "ticketLimit", "ticketChargeInterval", "ticketChargeAmount")
// and the ticket's item row (13000001, its quickBuyCost). A row of the wrong shape is a
// ContentError; a mission whose condition id has no row is left out with a warning (and so is a
// trip mission that is left out), so no half-built mission is ever opened.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/api/map_content.h"
#include "server/wire/package.h"

namespace server {

inline constexpr std::int64_t kAirTicketId = 13000001;
// Mission types of the task table as the client reads them: 98 achievements, 85 party, 86-89
// guild tasks; every other value is a story mission.
inline constexpr int kAchievementTaskType = 98;

// A condition row. `type` is the content without its last eight characters (0 when that is no
// number); `item` is the last eight characters, "00000000" for any item.
struct ConditionRow {
  int conditionId = 0;
  int type = 0;
  std::string item;
  std::int64_t count = 0;
  std::int64_t gemForSkipping = -1;  // -1: cannot be skipped
};

// An entity id and its amount, in table order.
struct Reward {
  std::string entity;
  std::int64_t amount = 0;
};

struct TaskRow {
  int taskId = 0;
  int taskType = 0;
  std::vector<int> conditionIds;  // every one has a row
  int preTask = -1;
  std::vector<int> nextTasks;
  std::vector<Reward> rewards;  // basicRewardss without empty slots
  std::int64_t score = 0;
  bool achievement() const { return taskType == kAchievementTaskType; }
  bool story() const { return taskType != kAchievementTaskType && (taskType < 85 || taskType > 89); }
};

struct BonusRow {
  int indexId = 0;
  std::int64_t totalScore = 0;
  std::vector<Reward> bonus;  // without empty slots
};

struct StoryRow {
  int storyId = 0;
  int preStory = -1;
  std::int64_t freeTime = 0, openingTime = 0;
  std::int64_t unlockLv = 0;
  std::vector<Reward> completeRewards;
  std::vector<int> storyTasks;   // the trip's first missions, in order (story rows only)
  std::vector<int> randomTasks;  // its length is the number of missions; the rest are drawn from it
};

struct TicketRules {
  std::int64_t limit = 0;
  std::int64_t interval = 0;  // seconds; positive
  std::int64_t amount = 1;
  std::int64_t price = 0;     // diamonds per ticket: the ticket's quickBuyCost truncated
};

class MissionContent {
 public:
  // `itemTable` is Module_item_defConfig (the ticket's price).
  static MissionContent FromJson(const MapContent::Tables& tables, const wire::Json& itemTable);
  static const std::vector<std::string>& TableNames();

  const TaskRow* Task(int taskId) const;
  const ConditionRow* Condition(int conditionId) const;
  const StoryRow* Story(int storyId) const;
  // In table order.
  const std::vector<TaskRow>& tasks() const { return tasks_; }
  const std::vector<BonusRow>& bonuses() const { return bonuses_; }
  const std::vector<StoryRow>& stories() const { return stories_; }
  const TicketRules& tickets() const { return tickets_; }
  // The rows left out, one line each.
  const std::vector<std::string>& warnings() const { return warnings_; }

  // The type part of a condition's content: the text without its last eight characters read as
  // a decimal number; 0 when nothing is left or it is not a number.
  static int ConditionType(const std::string& content);

 private:
  std::vector<TaskRow> tasks_;
  std::map<int, std::size_t> taskIndex_;
  std::map<int, ConditionRow> conditions_;
  std::vector<BonusRow> bonuses_;
  std::vector<StoryRow> stories_;
  std::map<int, std::size_t> storyIndex_;
  TicketRules tickets_;
  std::vector<std::string> warnings_;
};

}  // namespace server
