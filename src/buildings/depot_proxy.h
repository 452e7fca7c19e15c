// The two capacity-limited depots of a town (goods 2401, flowers 2402): which depot stores an
// item, how full it is at the level its building stands at, and the capacity check every gain and
// cost of items passes before it is applied.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/reflect.h"
#include "src/config/rows/Bm_building_warehouseConfig.h"
#include "src/data/entity.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"

class ItemInfo;
class BuildingUpgradeInfo;

namespace Vo {
// A depot of the login payload's warehouseList; the client computes fill from item counts.
struct Warehouse {
  std::int32_t userId = 0, warehouseId = 0, decorId = 0, stock = 0;
};
BM_FIELDS(Warehouse, userId, warehouseId, decorId, stock)
}  // namespace Vo

class DepotInfo {
 public:
  static constexpr int DEPOT = 2401, FLOWER_DEPOT = 2402;
  static inline int DEPOT_Max = 0, FLOWER_DEPOT_Max = 0;

  const ItemInfo* depotItemInfo = nullptr;
  // Held with their table: a reload of the tables at login leaves a depot's rows readable.
  std::shared_ptr<const Bellmeadow::Config::Bm_building_warehouseConfig> nextLevelDepotConfig, depotConfig;
  std::vector<ItemInfo*> containItems;
  // The chain step out of the current level (next-level flag, costs); looked up on each call, as
  // the wrappers are made anew at every town load.
  BuildingUpgradeInfo* upgradeInfo() const;
  // Whether this level has the largest capacity of its kind.
  bool AtTopLevel() const;

  int itemsAmount() const;
  // The fill as a share of the limit; a limit of 0 or less counts as full.
  float percent() const;
  bool IsFlowerDepot() const;
  std::vector<ItemInfo*> containItemsByLevel(int userlevel) const;
};

class DepotProxy : public Proxy<DepotProxy>, public IProxy {
 public:
  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;

  const Bellmeadow::Config::Bm_building_warehouseConfig* GetBuildingWarehouseConfigById(int buildingId) const;
  const std::vector<const Bellmeadow::Config::Bm_building_warehouseConfig*>* GettBuildingWarehouseConfigByType(
      int depotTypeId) const;
  // Null for a building id without a warehouse row.
  DepotInfo* GetDepotByBuildingId(int buildingId);
  // The depot of that type placed in the town; null when none stands.
  DepotInfo* GetDepotByDepotType(int depotTypeId);
  DepotInfo* GetDepotByContainingItemDefId(int itemDefId);
  void UpdateDepotItemSort(int buildingId);
  // Owned entries first, then by ascending definition id.
  static void SortItems(std::vector<ItemInfo*>& list);
  bool IsDepotUpperLimitByItemId(int itemDefId);
  // A DepotEntityBehaviourType code: 0, or -1/-2 (flower/goods depot over its limit), -3 (below 0).
  int CanDoEntityBehaviour(const std::vector<const EntityData*>& entities,
                           bool canExceedLimitOnce = true, bool addAnyWay = false);

 private:
  void IndexRows();
  bool indexed_ = false;
  std::map<int, std::unique_ptr<DepotInfo>> depots_;
  std::map<int, const Bellmeadow::Config::Bm_building_warehouseConfig*> byBuilding_;
  std::map<int, std::vector<const Bellmeadow::Config::Bm_building_warehouseConfig*>> byType_;
  std::shared_ptr<const std::vector<Bellmeadow::Config::Bm_building_warehouseConfig>> rows_;
};

// Registers the proxy in its session slot and answers the player data's depot questions.
void RegisterDepotProxy();
