// The construction and upgrade chain of a building: one row per level, each naming the next
// level's definition id (-1 at the end), and the state rule that decides from a building's
// record, its chain rows and the server clock what the building is doing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/config/rows/Bm_building_upgradeConfig.h"
#include "src/data/entity.h"

enum class ConstructionState : int;

namespace BuildingChain {
using Row = Bellmeadow::Config::Bm_building_upgradeConfig;
constexpr int kPaint = 60, kConsume = 74;
// The row of a level; null when the chain has none.
const Row* GetUpgradeInfoById(int buildingDefId);
// The row whose next level is this one; null for the first level.
const Row* GetPrevBuildingInfo(int buildingDefId);
// The same two rows held with their table, for holders that outlive a reload of the tables.
std::shared_ptr<const Row> UpgradeRow(int buildingDefId);
std::shared_ptr<const Row> PrevUpgradeRow(int buildingDefId);
// Whether a row's cost list holds an entity of the behaviour type (the first three digits).
bool HasCostOfBehaviour(const Row* row, int behaviourType);
bool HaveNextLevel(const Row* row);
// The definition ids from a level to the chain's end; stops, logged, at a repeated id.
std::vector<int> Walk(int fromDefId);
}  // namespace BuildingChain

enum class ConstructionLockType : int { None = 0, Unlock = 1, Block = 2, Level = 3, Feature = 4, Construction = 5 };

struct ConstructionLockInfo {
  ConstructionLockType lockType = ConstructionLockType::None;
  int constructionDefId = -1, requireLevel = 0, featureCategory = -1;
};

// The inputs of the state rule: the cached lock and paint/repair answers, the chain rows into
// and out of the current level, the record's end second and ribbon flag, and the clock.
struct ConstructionStateInputs {
  ConstructionLockType lock = ConstructionLockType::Unlock;
  const BuildingChain::Row* prev = nullptr;
  const BuildingChain::Row* current = nullptr;
  std::int64_t effectiveTime = 0;
  bool ribbonCut = true;  // the record's cutRibbon == 1
  bool needPaint = false, needRepair = false;
  bool canAutoUpgrade = true;  // false for things that level up only on request (depots)
  std::int64_t now = 0;
};

// First match: lock, construction running, upgrade running, ribbon due, paint, repair,
// automatic next step, finished.
ConstructionState DeriveConstructionState(const ConstructionStateInputs& in);
// Paint and repair wait for the player only when there is a next level to reach.
bool NeedsPaint(const BuildingChain::Row* row);
bool NeedsRepair(const BuildingChain::Row* row);

// One chain row with its materials (items 1, 2, 3 in order, those present) and the definition
// whose row leads here (-1 for the first level). Made once per definition and never changed.
class BuildingUpgradeInfo {
 public:
  explicit BuildingUpgradeInfo(const BuildingChain::Row& config);
  const BuildingChain::Row& upgradeConfig() const { return upgradeConfig_; }
  // Made anew on each call from the row's ids and counts, so each entity reads the item data of
  // the town shown now (an entity keeps the item record of its moment).
  std::vector<EntityData> upgradeEntitys() const;
  bool bHaveNextLevel() const { return BuildingChain::HaveNextLevel(&upgradeConfig_); }
  // Every material is held (an empty list is).
  bool bCanUpgrade() const;
  int GetPrevBuildingDefId() const { return mPrevBuildingDefId; }
  BuildingUpgradeInfo* GetPrevBuildingInfo() const;

 private:
  int mPrevBuildingDefId = -1;
  // A copy: a reload of the tables frees the rows.
  BuildingChain::Row upgradeConfig_;
  std::vector<std::pair<std::string, int>> costs_;
};

// The wrappers made so far, one for both towns; emptied at every building data load.
class BuildingUpgradeInfoProxy {
 public:
  static BuildingUpgradeInfoProxy& Instance();
  void NewOrClear() { mUpgradeDic.clear(); }
  // Null when the table has no row for the id (nothing is kept then).
  BuildingUpgradeInfo* GetUpgradeInfoById(int buildingId);

 private:
  std::map<int, std::unique_ptr<BuildingUpgradeInfo>> mUpgradeDic;
};
