// A player's missions and story trips. A mission record is an open mission: an achievement not
// claimed yet, or a mission of a trip not finished yet; its condition progress and drawn rewards
// are JSON objects (condition id text -> count, entity id -> amount) in the order written. A trip
// record is the player's last run of a trip: its missions left (position text -> mission id), its
// reward, times and how often it was completed. Functions work inside the caller's transaction;
// values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct MissionRecord {
  std::int64_t userId = 0;
  std::int64_t missionId = 0;
  std::int64_t storyId = 0;          // the trip of a story mission; 0 for an achievement
  std::string progress = "{}";       // condition id text -> count
  std::string drop = "{}";           // entity id -> amount
  std::int64_t startTime = 0, updateTime = 0, endTime = 0;
};

struct StoryRecord {
  std::int64_t userId = 0;
  std::int64_t storyId = 0;
  std::string missions = "{}";       // position text ("0" the current one) -> mission id
  std::int64_t completeTimes = 0;
  std::string drop = "{}";           // {"0": {entity id -> amount}}: the trip's reward
  std::int64_t startTime = 0, endTime = 0, refTime = 0;
};

void CreateMissionTables(Transaction& tx);

// By mission id.
std::vector<MissionRecord> LoadMissions(Transaction& tx, std::int64_t userId);
// The open missions' ids alone, in order.
std::vector<std::int64_t> LoadMissionIds(Transaction& tx, std::int64_t userId);
std::optional<MissionRecord> FindMission(Transaction& tx, std::int64_t userId, std::int64_t missionId);
void SaveMission(Transaction& tx, const MissionRecord& record);
void DeleteMission(Transaction& tx, std::int64_t userId, std::int64_t missionId);
// Every open mission of one trip.
void DeleteStoryMissions(Transaction& tx, std::int64_t userId, std::int64_t storyId);

// By trip id.
std::vector<StoryRecord> LoadStories(Transaction& tx, std::int64_t userId);
std::optional<StoryRecord> FindStory(Transaction& tx, std::int64_t userId, std::int64_t storyId);
void SaveStory(Transaction& tx, const StoryRecord& record);

}  // namespace server::store
