// What the game server reads of the farming tables: crops (Bm_plant_cropConfig), the field
// kinds (Bm_plant_crop_parameterConfig), fruit trees (Bm_building_fruiterConfig), the robot friend's help ("revive" of
// Bm_game_npc_settingConfig) and identity (the first row of Bm_game_npc_friendsConfig), the
// daily watering limit (helpTimeDailyLimit of the first Bm_gameConfig row) and the level table
// (Module_profile_levelConfig) that experience gains climb. A broken row is a ContentError
// naming its table, row and column.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/api/map_content.h"

namespace server {

struct CropRow {
  int seedId = 0;  // the seed's item id; harvested flowers are the same item
  int type = 0;    // the field type it grows on (2101 ordinary, 2102 water)
  int growth = 1;  // seconds
  int cropCount = 0;
  int exp = 0;
  int coolDownId = 0;
};

struct FieldRow {
  int fieldId = 0;  // the field's item id
  int type = 0;
  double cropCount = 1;  // multiplies the crop's count; the harvest is truncated toward zero
};

struct FruiterRow {
  int fruiterId = 0;  // the tree's item id
  std::string fruitId;
  std::optional<Cost> fruit;  // fruitId as an amount of harvestCount
  int growCycle = 1;
  int harvestTime = 1;  // harvests in a tree's life
  int harvestCount = 0;
  int exp = 0;          // per fruit
  int reviveCount = 0;
  int coolDownId = 0;
  std::optional<Cost> removeCost;  // what clearing a dead tree spends
  std::optional<Cost> gift;        // what clearing it gives
  int giftExp = 0;
};

// The robot friend answers a call for help while the owner's level lies in [fromLevel,
// toLevel), idleTime seconds after the call.
struct RobotHelp {
  std::int64_t fromLevel = 0, toLevel = 0;
  std::int64_t idleTime = 0;
};

struct RobotFriend {
  std::int64_t userId = 0;
  std::int64_t iconId = 0;
  std::string name;
  std::int64_t level = 0;
};

// The player levels by experience, as the client climbs them: the top row's level is never
// reached; reaching a level needs the experience of its row.
class LevelTable {
 public:
  void Add(int level, int exp);
  int MaxLevel() const;
  int ExpFor(int level) const;
  // The level after `exp` has been reached from `level` (never lower than `level`).
  std::int64_t Climb(std::int64_t level, std::int64_t exp) const;

 private:
  std::vector<std::pair<int, int>> rows_;
};

class FarmContent {
 public:
  static FarmContent FromJson(const MapContent::Tables& tables, const wire::Json& gameTable);
  static const std::vector<std::string>& TableNames();

  const CropRow* Crop(std::int64_t seedId) const;
  const FieldRow* Field(std::int64_t fieldId) const;
  const FruiterRow* Fruiter(std::int64_t fruiterId) const;
  const std::optional<RobotHelp>& robotHelp() const { return robotHelp_; }
  const std::optional<RobotFriend>& robot() const { return robot_; }
  std::int64_t helpDailyLimit() const { return helpDailyLimit_; }
  const LevelTable& levels() const { return levels_; }

 private:
  std::map<int, CropRow> crops_;
  std::map<int, FieldRow> fields_;
  std::map<int, FruiterRow> fruiters_;
  std::optional<RobotHelp> robotHelp_;
  std::optional<RobotFriend> robot_;
  std::int64_t helpDailyLimit_ = 0;
  LevelTable levels_;
};

class GameContent;

// Throws ContentError when a field or tree of the starting town has no farming row.
void CheckStartingFarm(const GameContent& content);
struct StartingState;
// The same for any town description; `where` names it in the error.
void CheckTownFarm(const GameContent& content, const StartingState& town, const std::string& where);

}  // namespace server
