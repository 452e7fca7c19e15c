/*
 * Joins definition rows with the owned records of one town and answers counts, limits and prices
 * from the result. GetItemInfo is the centre: it builds an entry on first use and caches it with a
 * raw pointer to the owned record, and gains and spends change that record in place. Because Init
 * replaces the payload records, NewOrClear has to empty the cache before it, or entries would
 * point at freed records.
 */
#include "src/data/item_proxy.h"

#include <cmath>

#include "src/config/config_manager.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Bm_building_upgradeConfig.h"
#include "src/config/rows/Bm_plant_fieldcountConfig.h"
#include "src/data/data_hooks.h"
#include "src/data/item_ids.h"
#include "src/data/user_data_manager.h"

using namespace Bellmeadow::Config;

void ItemProxy::NewOrClear() { mItemInfoDic.clear(); }

void ItemProxy::Init(const GameInitAck& ack) {
  ModuleItemList.clear();
  // Only the first record of each inner list is kept; an empty one is skipped because front()
  // needs an element.
  for (const auto& inner : ack.itemListOrdered)
    if (!inner.empty()) ModuleItemList.push_back(std::make_unique<ModuleItem>(inner.front()));
}

ModuleItem* ItemProxy::GetModuleItemByitemDefId(int itemDefId) const {
  for (const auto& item : ModuleItemList)
    if (item->itemDefId == itemDefId) return item.get();
  return nullptr;
}

// Returns null for an id that is not positive or has no definition row. Such misses are not
// cached, so each one searches the table again. The cache owns the entry, which stays valid until
// NewOrClear.
ItemInfo* ItemProxy::GetItemInfo(int itemDefId) {
  if (auto it = mItemInfoDic.find(itemDefId); it != mItemInfoDic.end()) return it->second.get();
  if (itemDefId <= 0) return nullptr;
  auto def =
      ConfigManager::Instance()->FindRow<Module_item_defConfig>([&](const auto& r) { return r.itemDefId == itemDefId; });
  if (!def) return nullptr;
  auto info = std::make_unique<ItemInfo>(itemDefId, def);
  info->moduleitem = GetModuleItemByitemDefId(itemDefId);
  return (mItemInfoDic[itemDefId] = std::move(info)).get();
}

std::vector<ItemInfo*> ItemProxy::FindAll(const std::function<bool(const Module_item_defConfig&)>& match) {
  std::vector<ItemInfo*> found;
  auto rows = ConfigManager::Instance()->FindAll<Module_item_defConfig>(match);
  if (!rows) return found;
  for (const auto& row : *rows)
    if (ItemInfo* info = GetItemInfo(row.itemDefId)) found.push_back(info);
  return found;
}

int ItemProxy::GetItemCount(int defId) {
  ItemInfo* info = GetItemInfo(defId);
  return info ? info->itemCount() : 0;
}

int ItemProxy::GetCurrentCount(int defId, bool isSubTypeMerged) {
  int placed = 0;
  if (auto& buildings = DataHooks::Get().placedBuildingDefIds) {
    // Merging compares the id without its last four digits: 25020001 and 25020007 both have sub
    // type 2502 and count together.
    for (int id : buildings(mode() == GameMode::Other ? 1 : 0))
      if (isSubTypeMerged ? ID::ItemSubType(id) == ID::ItemSubType(defId) : id == defId) ++placed;
  }
  // Placed and stored copies are not added together.
  return placed > 0 ? placed : GetItemCount(defId);
}

bool ItemProxy::AddItem(int itemDefId, int count) {
  ItemInfo* info = GetItemInfo(itemDefId);
  if (!info) return false;
  // An item absent from the payload has no record yet. The new one is reachable only through this
  // cached entry, and being held by unique_ptr it keeps its address when the vector grows.
  if (!info->moduleitem) {
    ownedByGain_.push_back(std::make_unique<ModuleItem>());
    info->moduleitem = ownedByGain_.back().get();
  }
  info->moduleitem->count += count;
  info->moduleitem->type = info->itemDef->type;
  info->moduleitem->itemDefId = itemDefId;
  return true;
}

// All or nothing: with 3 owned, asking for 5 returns false and leaves the count at 3.
bool ItemProxy::ReduceItem(int itemDefId, int count) {
  ItemInfo* info = GetItemInfo(itemDefId);
  if (!info || !info->moduleitem || info->moduleitem->count < count) return false;
  info->moduleitem->count -= count;
  return true;
}

namespace {
const Bm_building_upgradeConfig* UpgradeOf(int id) {
  return ConfigManager::Instance()->Find<Bm_building_upgradeConfig>([&](const auto& r) { return r.buildingDefId == id; });
}
}  // namespace

// Follows the upgrade chain from defId and returns the first count that is not zero, without
// summing the levels. The chain ends at a missing row or at -1, and the guard stops a table whose
// upgrades form a loop.
int ItemProxy::GetItemCount_Upgrade(int defId) {
  for (int id = defId, guard = 0; guard < 1000; ++guard) {
    if (int c = GetItemCount(id); c != 0) return c;
    const auto* row = UpgradeOf(id);
    if (!row || row->upgradeBuildingId == -1) return 0;
    id = row->upgradeBuildingId;
  }
  return 0;
}

// Makes the same walk but returns the id where the count was found, falling back to defId when the
// chain holds none or that count is negative.
int ItemProxy::GetItemCount_UpgradeId(int defId) {
  for (int id = defId, guard = 0; guard < 1000; ++guard) {
    if (int c = GetItemCount(id); c != 0) return c >= 1 ? id : defId;
    const auto* row = UpgradeOf(id);
    if (!row || row->upgradeBuildingId == -1) return defId;
    id = row->upgradeBuildingId;
  }
  return defId;
}

int ItemProxy::GetRealTimeOwnLimit(int defId) {
  const auto& user = UserDataManager::Same(mode()).user;
  int level = user ? user->level : 0;
  // Main type 21 takes its limit from the field count table: the row with the highest level not
  // above the player's. With rows for levels 1, 5 and 10, a level 7 player gets the row for 5.
  if (defId / 1000000 == 21) {
    const Bm_plant_fieldcountConfig* best = nullptr;
    if (auto rows = ConfigManager::Instance()->FindTable<Bm_plant_fieldcountConfig>())
      for (const auto& r : *rows)
        if (r.level <= level && (!best || r.level >= best->level)) best = &r;
    return best ? best->count_2101 : 0;
  }
  const auto* row = ConfigManager::Instance()->Find<Bm_buildingConfig>([&](const auto& r) { return r.buildingDefId == defId; });
  if (!row || !Bm_buildingConfigExt::NotNullNorEmpty_limits(row) || row->limits.empty()) return 0;
  int bestLevel = INT32_MIN, limit = 0;
  bool any = false;
  // The same choice over the building's own limits, whose order doesn't matter; on equal levels
  // the later entry wins. Levels are text, and one that std::stoi rejects is skipped instead of
  // ending the search.
  for (const auto& entry : row->limits) {
    int l = 0;
    try {
      l = std::stoi(entry.level);
    } catch (...) {
      continue;
    }
    if (l <= level && l >= bestLevel) {
      bestLevel = l;
      limit = entry.limit;
      any = true;
    }
  }
  return any ? limit : 0;
}

int ItemProxy::QuickBuyNeedMoney(int itemDefId, int needCount) {
  if (itemDefId <= 0 || needCount <= 0) return 0;
  ItemInfo* info = GetItemInfo(itemDefId);
  if (!info) return 0;
  // Rounded up once over the whole amount, not per piece: 3 pieces at 0.4 make 1.2 and cost 2.
  return static_cast<int>(std::ceil(static_cast<double>(needCount) * info->itemDef->quickBuyCost));
}

ItemQuickBuyReq::ItemQuickBuyReq(int u, int i, int c, int e)
    : Request("item.quickBuy", Json::array({u, i, c, e})), userId(u), itemDefId(i), count(c), exId(e) {
  bImmediate = true;
}
void ItemQuickBuyReq::Sucess(const Json&) {}

ItemSellReq::ItemSellReq(int u, int i, int c)
    : Request("item.sell", Json::array({u, i, c})), userId(u), itemDefId(i), count(c) {}
void ItemSellReq::Sucess(const Json&) {}
