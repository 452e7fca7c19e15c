// The server's side of missions, story trips and achievements that other families share: the
// counting of condition progress (every countable action calls CountCondition), the records as
// the client reads them, the achievement user-info entries, the airplane tickets and the
// "game.init" members.
//
// Counting: an action of condition type T on item I with amount N raises, by N and up to its
// count, every condition of type T whose item part (the content's last eight characters) is I,
// or "00000000"/"99999999" (any item), of every mission open to counting: each unclaimed
// achievement and the current mission of each trip whose end has not passed.
#pragma once

#include <cstdint>
#include <vector>

#include "server/api/info_entries.h"
#include "server/api/api.h"
#include "server/api/game_content.h"
#include "server/store/missions.h"
#include "server/store/players.h"

namespace server {

// The condition types the server counts.
enum ConditionType : int {
  kPlantFlower = 101,
  kCollectFlower = 201,
  kPlaceBuilding = 301,
  kCollectTree = 401,
  kProduceProduct = 501,
  kCollectProduct = 601,
  kProduceFlowerArrangement = 701,
  kCollectFlowerArrangement = 801,
  kDisplayFlower = 901,
  kSellFlower = 1001,
  kFinishOrder = 1300,
  kFinishTrainOrder = 1400,
  kFinishBuildingOrder = 1500,
  kVisitFriend = 1700,
  kPlantTree = 1801,
  kPlayLevel = 1900,
  kObtainBuildingCount = 2001,
  kObtainSpecialBuildingCount = 2101,
  kObtainGoldCount = 2211,
  kObtainExpCount = 2215,
  kExpandHome = 2300,
  kNoticeCount = 2400,
  kFriendCount = 2500,
  kFinishStoryCount = 2600,
};

// User-info entries of the tickets and the achievements.
inline constexpr std::int64_t kTicketInfo = info::kTicket, kAchievementsFinishedInfo = info::kAchievementsFinished,
                              kAchievementScoreInfo = info::kAchievementScore,
                              kAchievementRewardsInfo = info::kAchievementRewards;

// Adds the action to the caller's open missions (see above); nothing when amount is not positive.
void CountCondition(Context& c, const GameContent& content, int type, std::int64_t item, std::int64_t amount);
// Raises the matching conditions to at least `total` (a count that is a total, as the number
// of friends), up to their counts; nothing when total is not positive.
void ReachCondition(Context& c, const GameContent& content, int type, std::int64_t item, std::int64_t total);
// A thing put in the town: 301, 2001 and 2101 for every thing, 1801 too for a tree.
void CountPlaced(Context& c, const GameContent& content, std::int64_t itemDefId);

// Whether the trip is under way (not past its end) and still holds the mission.
bool TripHolds(const store::StoryRecord& trip, std::int64_t missionId, std::int64_t now);
// `Vo.Mission` and `Vo.Story` of a record.
Json MissionVo(const store::MissionRecord& record);
Json StoryVo(const store::StoryRecord& record);
// A fresh record of a mission: every condition at 0, its rewards as the drop.
store::MissionRecord NewMission(std::int64_t userId, const TaskRow& task, std::int64_t storyId, std::int64_t now);
// The count a progress map holds for the condition; 0 when it holds none.
std::int64_t ConditionCount(const Json& progress, std::int64_t conditionId);
// Whether every condition of the mission has reached its count by the record.
bool MissionMet(const MissionContent& content, const TaskRow& task, const store::MissionRecord& record);

struct Achievements {
  std::vector<std::int64_t> finished;  // claimed achievement ids, in claim order
  std::int64_t score = 0;
  std::vector<std::int64_t> obtained;  // the claims whose score was added
};
Achievements LoadAchievements(store::Transaction& tx, std::int64_t userId);
void SaveAchievements(store::Transaction& tx, std::int64_t userId, const Achievements& a, std::int64_t now);
// Writes the three achievement entries when missing and opens every achievement that begins a
// chain (no preTask) or whose preTask is claimed, and is neither claimed nor open: a new player
// starts with the first ones.
void OpenFirstAchievements(store::Transaction& tx, const GameContent& content, std::int64_t userId, std::int64_t now);

// The tickets after the recharges due by `now`: one ticket per whole interval since the last
// recharge, up to the limit; the last recharge moves on by those intervals. Saved when it moved.
struct Tickets {
  std::int64_t count = 0;
  std::int64_t time = 0;  // server second of the last recharge
};
Tickets SyncTickets(store::Transaction& tx, const GameContent& content, const store::Player& player,
                    std::int64_t now);
// The same without saving (what "game.init" reports).
Tickets DueTickets(store::Transaction& tx, const GameContent& content, const store::Player& player,
                   std::int64_t now);
void SaveTickets(store::Transaction& tx, std::int64_t userId, const Tickets& tickets);

// "game.init": missionList (every open mission), storyList (every trip record) and ticketRefTime.
void FillMissionMembers(store::Transaction& tx, const GameContent& content, const store::Player& player,
                        std::int64_t now, Json& out);

}  // namespace server
