/*
 * Stores the robot friend as a player with a town and describes it for clients. EnsureRobotFriend
 * writes it to the store once, while GlobalRobotInfo reads only the content. Both take the town's
 * name from the town description, or else the robot's name, and have to stay in step.
 */
#include "server/api/robot.h"

#include "server/api/new_town.h"
#include "server/store/players.h"

namespace server {
namespace {

constexpr int kRobotTownNameInfoType = 1;
constexpr int kHeadIconInfoType = 2;

// The robot's town with its identity from the robot row: level, head icon and, without a town
// description, the robot's name as the town's name.
StartingState RobotTown(const GameContent& content, const RobotFriend& robot) {
  StartingState town = content.robotTown().value_or(StartingState{});
  if (!content.robotTown()) town.townName = robot.name;
  town.level = robot.level;
  // Entries of these two types from the description go first, so that each type appears just once
  // after the pushes below.
  std::erase_if(town.info, [](const StartingInfo& i) {
    return i.infoType == kRobotTownNameInfoType || i.infoType == kHeadIconInfoType;
  });
  town.info.push_back({kRobotTownNameInfoType, "\"" + town.townName + "\""});
  town.info.push_back({kHeadIconInfoType, std::to_string(robot.iconId)});
  return town;
}

}  // namespace

bool EnsureRobotFriend(store::Store& store, const GameContent& content, std::int64_t now) {
  const auto& robot = content.farm().robot();
  if (!robot) return false;
  // Accepted ids start at kFirstReservedUserId, minus the seeded range with both its ends.
  if (robot->userId < store::kFirstReservedUserId ||
      (robot->userId >= store::kFirstSeededUserId && robot->userId <= store::kLastSeededUserId))
    throw ContentError("Bm_game_npc_friendsConfig.json[0].uid " + std::to_string(robot->userId) +
                       " is not above the ids of players and seeded players");
  store::Transaction tx = store.Begin();
  // An existing robot is left as stored, so later changes to its row or town description do not
  // reach it. Nothing has been written yet, so no commit is needed.
  if (store::LoadPlayer(tx, robot->userId)) return false;
  CreateTown(tx, content, RobotTown(content, *robot), now, robot->userId);
  tx.Commit();
  return true;
}

wire::Json GlobalRobotInfo(const GameContent& content) {
  const auto& robot = content.farm().robot();
  if (!robot) return wire::Json::object();
  const std::string town = content.robotTown() ? content.robotTown()->townName : robot->name;
  return wire::Json{{"userId", robot->userId},
                    {"userLevel", robot->level},
                    {"townName", "\"" + town + "\""},
                    {"headImgId", robot->iconId},
                    {"isNew", 1}};
}

}  // namespace server
