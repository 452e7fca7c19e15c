/*
 * Builds a record for a depot building the first time it is asked for, from its warehouse row, and
 * keeps it until the proxy is cleared. Lookups by item or by depot type end at the building of
 * that type standing in the town, so they follow the depot's level. Fill is summed from the item
 * counts on every call and never stored. The capacity check plays a list of gains and spends
 * through on running copies of those sums, and the hooks at the end open this to the player data.
 */
#include "src/buildings/depot_proxy.h"

#include <algorithm>

#include "src/buildings/building_chain.h"
#include "src/buildings/building_info.h"
#include "src/config/config_manager.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/entity.h"
#include "src/data/item_proxy.h"

using Bellmeadow::Config::Bm_building_warehouseConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Module_item_defConfig;

int DepotInfo::itemsAmount() const {
  int n = 0;
  for (const ItemInfo* i : containItems) n += i ? i->itemCount() : 0;
  return n;
}

// Not capped at 1: 120 items under a limit of 100 give 1.2. A depot without a row counts as full.
float DepotInfo::percent() const {
  if (!depotConfig || depotConfig->itemLimit <= 0) return 1.0f;
  return static_cast<float>(itemsAmount()) / static_cast<float>(depotConfig->itemLimit);
}

BuildingUpgradeInfo* DepotInfo::upgradeInfo() const {
  return depotConfig ? BuildingUpgradeInfoProxy::Instance().GetUpgradeInfoById(depotConfig->buildingDefId) : nullptr;
}

// Compares with the maxima that Init sets; they are 0 until then, so any limit of 0 or more would
// pass as the top.
bool DepotInfo::AtTopLevel() const {
  if (!depotConfig) return false;
  const int top = depotConfig->warehouseId == DEPOT ? DEPOT_Max : FLOWER_DEPOT_Max;
  return depotConfig->itemLimit >= top;
}

// Goes by the type of the building's own item, not by the row's warehouseId; false when that item
// is unknown.
bool DepotInfo::IsFlowerDepot() const {
  return depotItemInfo && depotItemInfo->itemDef && depotItemInfo->itemDef->type == FLOWER_DEPOT;
}

// Keeps the order of containItems. At level 5, an item unlocked at 8 is left out while none is
// owned, but listed as soon as the count is 1.
std::vector<ItemInfo*> DepotInfo::containItemsByLevel(int level) const {
  std::vector<ItemInfo*> out;
  for (ItemInfo* i : containItems)
    if (i && ((i->itemDef && i->itemDef->unlockLv <= level) || i->itemCount() > 0)) out.push_back(i);
  return out;
}

// Frees the records, so a DepotInfo pointer handed out before this must not be used after it; keep
// the building id instead. The row indexes stay.
void DepotProxy::NewOrClear() { depots_.clear(); }

// Both maps point into the rows that rows_ holds, so they are emptied whenever rows_ is replaced.
void DepotProxy::IndexRows() {
  rows_ = ConfigManager::Instance()->FindTable<Bm_building_warehouseConfig>();
  byBuilding_.clear();
  byType_.clear();
  if (!rows_) return;
  for (const auto& r : *rows_) {
    byBuilding_[r.buildingDefId] = &r;
    byType_[r.warehouseId].push_back(&r);
  }
  indexed_ = true;
}

void DepotProxy::Init(const GameInitAck&) {
  // Rebuilt on every load: a reloaded table must not leave pointers into freed rows.
  IndexRows();
  // The largest limit among the rows of a type: 100, 200 and 350 give 350, a type without rows
  // gives 0.
  auto top = [this](int type) {
    int m = 0;
    auto it = byType_.find(type);
    if (it != byType_.end())
      for (const auto* r : it->second) m = std::max(m, r->itemLimit);
    return m;
  };
  DepotInfo::DEPOT_Max = top(DepotInfo::DEPOT);
  DepotInfo::FLOWER_DEPOT_Max = top(DepotInfo::FLOWER_DEPOT);
}

const Bm_building_warehouseConfig* DepotProxy::GetBuildingWarehouseConfigById(int id) const {
  auto it = byBuilding_.find(id);
  return it == byBuilding_.end() ? nullptr : it->second;
}

const std::vector<const Bm_building_warehouseConfig*>* DepotProxy::GettBuildingWarehouseConfigByType(int type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : &it->second;
}

// The item list and both rows are fixed when the record is made; later calls return the same
// pointer. An id without a row is not remembered and is looked up again next time.
DepotInfo* DepotProxy::GetDepotByBuildingId(int id) {
  if (!indexed_) IndexRows();
  auto found = depots_.find(id);
  if (found != depots_.end()) return found->second.get();
  const auto* row = GetBuildingWarehouseConfigById(id);
  if (!row) return nullptr;
  ItemProxy& items = ItemProxy::Same(mode());
  auto info = std::make_unique<DepotInfo>();
  // The index points into the table it holds: each row is handed out together with it.
  info->depotConfig = std::shared_ptr<const Bm_building_warehouseConfig>(rows_, row);
  // The building's id doubles as an item id, which gives the depot its name and icon.
  info->depotItemInfo = items.GetItemInfo(id);
  const auto* chain = BuildingChain::GetUpgradeInfoById(id);
  if (chain && chain->upgradeBuildingId >= 1)
    if (const auto* next = GetBuildingWarehouseConfigById(chain->upgradeBuildingId))
      info->nextLevelDepotConfig = std::shared_ptr<const Bm_building_warehouseConfig>(rows_, next);
  const int wid = row->warehouseId;
  // Chosen by depot type alone, so the records of a depot's different levels list the same items.
  info->containItems = items.FindAll([wid](const Module_item_defConfig& d) { return d.warehouseId == wid; });
  SortItems(info->containItems);
  // Taken before the move, which leaves info empty.
  DepotInfo* kept = info.get();
  depots_[id] = std::move(info);
  return kept;
}

DepotInfo* DepotProxy::GetDepotByDepotType(int type) {
  if (!indexed_) IndexRows();
  const auto* group = GettBuildingWarehouseConfigByType(type);
  if (!group) return nullptr;
  BuildingProxy& buildings = BuildingProxy::Same(mode());
  // A type has a row per building id. If the rows name buildings 11, 12 and 13 and 12 stands in
  // the town, the record of 12 is returned; the first match wins.
  for (const auto* r : *group)
    if (buildings.GetBuildingByBuildingDefId(r->buildingDefId, nullptr)) return GetDepotByBuildingId(r->buildingDefId);
  return nullptr;
}

DepotInfo* DepotProxy::GetDepotByContainingItemDefId(int itemDefId) {
  ItemInfo* item = ItemProxy::Same(mode()).GetItemInfo(itemDefId);
  if (!item || !item->itemDef) return nullptr;
  return GetDepotByDepotType(item->itemDef->warehouseId);
}

// A depot without a record yet needs nothing here: it is sorted when it is built.
void DepotProxy::UpdateDepotItemSort(int id) {
  auto it = depots_.find(id);
  if (it != depots_.end()) SortItems(it->second->containItems);
}

// Entries must not be null, as the comparison reads both sides. Id 5 with none owned, 7 with two
// and 3 with one come out as 3, 7, 5.
void DepotProxy::SortItems(std::vector<ItemInfo*>& list) {
  std::stable_sort(list.begin(), list.end(), [](const ItemInfo* a, const ItemInfo* b) {
    const bool ha = a->itemCount() > 0, hb = b->itemCount() > 0;
    if (ha != hb) return ha;
    return a->itemDefId < b->itemDefId;
  });
}

// An item with no depot standing for it reports full, whereas CanDoEntityBehaviour lets such an
// item pass.
bool DepotProxy::IsDepotUpperLimitByItemId(int itemDefId) {
  DepotInfo* d = GetDepotByContainingItemDefId(itemDefId);
  if (!d || !d->depotConfig) return true;
  return d->itemsAmount() >= d->depotConfig->itemLimit;
}

int DepotProxy::CanDoEntityBehaviour(const std::vector<const EntityData*>& entities,
                                     bool canExceedLimitOnce, bool addAnyWay) {
  // Running totals per depot and per item, seeded from the real counts at first use. List order
  // matters: a spend placed ahead of the gain that would cover it fails.
  std::map<int, long long> totals, counts;
  ItemProxy& items = ItemProxy::Same(mode());
  for (const EntityData* e : entities) {
    if (!e || e->count() == 0) continue;
    DepotInfo* d = GetDepotByContainingItemDefId(e->itemDefId);
    if (!d || !d->depotConfig) continue;
    const int key = d->depotConfig->buildingDefId;
    auto t = totals.find(key);
    if (t == totals.end()) t = totals.emplace(key, d->itemsAmount()).first;
    auto c = counts.find(e->itemDefId);
    if (c == counts.end()) c = counts.emplace(e->itemDefId, items.GetItemCount(e->itemDefId)).first;
    const long long previous = t->second;
    if (e->behaviourType == EntityBehaviourType::Consume) {
      t->second -= e->count();
      c->second -= e->count();
    } else if (e->behaviourType == EntityBehaviourType::Gain) {
      t->second += e->count();
      c->second += e->count();
      // Skips the checks for this gain only; its amount stays in the totals, so a later spend can
      // draw on it.
      if (addAnyWay) continue;
    }
    // Both are needed: a depot holding 50 goods with 2 of this item still fails a spend of 3.
    if (t->second < 0 || c->second < 0) return DepotEntityBehaviourType::StorageLowLimit;
    const int limit = d->depotConfig->itemLimit;
    // Only a rise can hit the limit, so an overfull depot may still be spent from. With limit 100
    // and fill 95, a gain of 10 passes once when canExceedLimitOnce is set; a further gain then
    // starts at 105 and is refused.
    if (t->second > previous && t->second > limit && (!canExceedLimitOnce || previous >= limit))
      return d->IsFlowerDepot() ? DepotEntityBehaviourType::FlowerStorageUpperLimit
                                : DepotEntityBehaviourType::GoodStorageUpperLimit;
  }
  return DepotEntityBehaviourType::Success;
}

void RegisterDepotProxy() {
  DataManager::RegisterProxy("DepotProxy", [](GameMode m) -> IProxy* { return &DepotProxy::Same(m); });
  DataHooks& hooks = DataHooks::Get();
  // Stock and capacity are the own town's, also while visiting: a visitor spends and gains its own goods.
  hooks.depotCheck = [](const std::vector<const EntityData*>& list, bool once, bool anyway) {
    return DepotProxy::Instance().CanDoEntityBehaviour(list, once, anyway);
  };
  // The depot a gain or spend lands in, its fill and limit: the own town's too.
  hooks.depotOf = [](int itemDefId, DataHooks::DepotInfo& out) {
    DepotInfo* d = DepotProxy::Instance().GetDepotByContainingItemDefId(itemDefId);
    if (!d || !d->depotConfig) return false;
    out.warehouseId = d->depotConfig->warehouseId;
    out.buildingDefId = d->depotConfig->buildingDefId;
    out.fill = d->itemsAmount();
    out.itemLimit = d->depotConfig->itemLimit;
    return true;
  };
  hooks.placedBuildingDefIds = [](int mode) {
    std::vector<int> ids;
    for (const BuildingInfo* b : BuildingProxy::Same(mode == 1 ? GameMode::Other : GameMode::Self).All())
      ids.push_back(b->defId());
    return ids;
  };
  // Ids come in the record's own sort order; the list is empty when no depot of that type stands.
  hooks.depotContents = [](int warehouseId) {
    std::vector<int> ids;
    if (DepotInfo* d = DepotProxy::Automatic().GetDepotByDepotType(warehouseId))
      for (const ItemInfo* i : d->containItems) ids.push_back(i->itemDefId);
    return ids;
  };
}
