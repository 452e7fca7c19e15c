// Fruit trees: the server record with its reviver, the tree model and its stages, and the
// per-town tree table with every local change of a tree (harvest, speed-up, call for help,
// a friend's watering, clearing) and the robot friend's help.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "src/config/rows/Bm_building_fruiterConfig.h"
#include "src/farm/plant_model.h"

namespace Vo {
struct ReviveUser {
  std::int32_t iconId = 0;
  std::string nickName;
  std::int32_t userLv = 0, userId = 0, isSend = 0;
};
struct Tree {
  std::int32_t userId = 0, decorId = 0, grownTime = 0, roundCount = 0, isHarvest = 0, isDestroy = 0;
  std::string fruit;
  std::int32_t fruitCount = 0, reviveCount = 0, canRevive = 0;
  std::optional<ReviveUser> reviveUser;
};
BM_FIELDS(ReviveUser, iconId, nickName, userLv, userId, isSend)
BM_FIELDS(Tree, userId, decorId, grownTime, roundCount, isHarvest, isDestroy, fruit, fruitCount, reviveCount,
          canRevive, reviveUser)
}  // namespace Vo

enum class TreeStatus : int { Seed = 0, Seedling = 1, Mature = 2, Perennial = 3, DieAway = 4 };
const char* TreeStatusName(TreeStatus s);

RowRef<Bellmeadow::Config::Bm_building_fruiterConfig> FruiterRow(int fruiterId);

class TreeInfo : public BuildableObject {
 public:
  // A tree from the server: its cell is the start cell of the building record with its decorId
  // in the town of mode (0 own, 1 visited).
  TreeInfo(RowRef<Bellmeadow::Config::Bm_building_fruiterConfig> row, const Vo::Tree& tree, ItemInfo* item, int mode);
  // A tree planted now on a cell (all zero without a row).
  TreeInfo(RowRef<Bellmeadow::Config::Bm_building_fruiterConfig> row, const Grid& grid, ItemInfo* item);

  ItemInfo* itemInfo() const override { return item_; }
  Grid startGrid() const override { return grid_; }
  void setStartGrid(const Grid& g) override { grid_ = g; }
  int ID() const override { return config ? config->fruiterId : 0; }
  int Type() const override;
  int ProgressTime() const override;
  int MaxProgressTime() const override { return config ? config->growCycle : 0; }
  int AccelerateCost() const override;
  ObjectStatus Status() const override;
  bool IsTree() const override { return true; }

  TreeStatus GetStatus() const;
  TreeStatus seedOrSeeding() const;
  bool IsMarkAsRequestSent() const { return tree.canRevive == 1; }
  bool IsTreeReviveUserValid() const;
  int layer() const;
  bool hasGrid() const { return hasGrid_; }

  RowRef<Bellmeadow::Config::Bm_building_fruiterConfig> config;
  Vo::Tree tree;
  bool isRemoved = false;
  // Requests of this tree whose answers (carrying its record) are still out.
  int pendingAnswers = 0;

 private:
  ItemInfo* item_ = nullptr;
  Grid grid_;
  bool hasGrid_ = false;
};

class TreeProxy : public Proxy<TreeProxy>, public IProxy {
 public:
  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;
  void InitFrom(const Json& treeList, const Json& buildingList);

  TreeInfo* AddTree(const Grid& grid, int treeId);
  TreeInfo* GetTree(const Grid& grid) const;
  void MoveTree(const Grid& origin, const Grid& target);
  bool Harvest(const Grid& grid);
  void Remove(const Grid& grid);
  void PayForSpeedUp(const Grid& grid);
  void MarkAsRequestSent(const Grid& grid);
  // A friend's watering seen in the visited town: the watering player becomes the reviver.
  void ReviveWithWater(const Grid& grid);
  // "thanksMailBubbleState" 1 in a bubble answer's flags sends the thanks mail.
  void ParseThanksFlags(const Json& flags);
  void ParseThanksFlags(const std::map<std::string, int>& flags);
  // After a call for help: the robot waters when the level lies in the "revive" band. False
  // (nothing scheduled) outside the band or without the settings row.
  bool RobotAutoHelp();
  void AutoHelp();
  void OnAutoHelpSuccess(const Json& answer);
  // The seconds the robot waits before it waters (its idle time plus 5); -1 when it does not.
  int RobotDelay() const;
  // Replaces the record of the tree with the same decorId.
  void TakeRecord(const Vo::Tree& record);
  std::vector<TreeInfo*> All() const;

 private:
  std::map<std::string, std::unique_ptr<TreeInfo>> trees_;
};

// The one setting of the seedling share of a tree's first growth.
float TreeSeedlingRate();
