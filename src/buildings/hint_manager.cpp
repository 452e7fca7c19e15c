/*
 * Decides which shop items carry a new-item dot and keeps that state in the preferences per user
 * and item. An entry holding the plain own limit stands for no dot, the limit plus trueValue for a
 * dot, and IsItemHint tells them apart by comparing with trueValue. UpdateItemHint marks entries,
 * HideItemHint puts the plain limit back, and the tab and entrance checks ask IsItemHint row by
 * row.
 */
#include "src/buildings/hint_manager.h"

#include "engine/core/prefs.h"
#include "engine/core/reset.h"
#include "src/buildings/building_info.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/core/game_mode.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"

using namespace Bellmeadow::Config;

namespace {
// Flower stands and fields show their dot while more may be placed, without stored entries.
bool CountsPlaced(int defId) {
  // Dropping the last four digits leaves the sub-type: 28120001 gives 2812.
  const int sub = defId / 10000;
  return sub == 2812 || sub == 2101;
}
int PlacedOfSubType(int defId, BuildingProxy& proxy) {
  return static_cast<int>(proxy.GetBuildingListWithFilterItemSubType(defId).size());
}
}  // namespace

HintManager& HintManager::Instance() {
  static HintManager m;
  static const bool reset = [] {
    // Assigning a fresh manager keeps its address, so references held by callers stay valid; the
    // static flag makes the hook register once.
    engine::AddResetHook([] { m = HintManager{}; });
    return true;
  }();
  (void)reset;
  return m;
}

std::string HintManager::GetStoreHintKey(int defId) const {
  const auto& user = UserDataManager::Automatic().user;
  // User 12 and item 28120001 give "1228120001"; without a user the key starts with 0.
  return std::to_string(user ? user->userId : 0) + std::to_string(defId);
}

int HintManager::Stored(int defId) const { return engine::Prefs::GetInt(GetStoreHintKey(defId), defaultValue); }
void HintManager::Store(int defId, int value) { engine::Prefs::SetInt(GetStoreHintKey(defId), value); }

bool HintManager::IsItemHint(const Module_item_storeConfig* config) {
  if (!config || config->itemDefId < 1 || !config->isMark) return false;
  const int id = config->itemDefId;
  if (CountsPlaced(id))
    return PlacedOfSubType(id, BuildingProxy::Automatic()) < ItemProxy::Automatic().GetRealTimeOwnLimit(id);
  return Stored(id) > trueValue;
}

bool HintManager::IsTabHint(const std::string& weight) {
  auto rows = ConfigManager::Instance()->FindTable<Module_item_storeConfig>();
  if (!rows) return false;
  for (const auto& r : *rows)
    if (r.weight == weight && IsItemHint(&r)) return true;
  return false;
}

bool HintManager::IsEntranceHint() {
  auto rows = ConfigManager::Instance()->FindTable<Module_item_storeConfig>();
  if (!rows) return false;
  for (const auto& r : *rows)
    if (IsItemHint(&r)) return true;
  return false;
}

void HintManager::AutoUpdateItemsHint() {
  auto rows = ConfigManager::Instance()->FindTable<Module_item_storeConfig>();
  if (!rows) return;
  const auto& user = UserDataManager::Automatic().user;
  const int level = user ? user->level : 0;
  for (const auto& r : *rows)
    if (r.level <= level) UpdateItemHint(&r);
}

void HintManager::UpdateItemHint(const Module_item_storeConfig* store) {
  if (!store) return;
  const int id = store->itemDefId;
  const int stored = Stored(id);
  const int limit = ItemProxy::Instance().GetRealTimeOwnLimit(id);
  const int placed = PlacedOfSubType(id, BuildingProxy::Automatic());
  // With the limit already placed there is nothing more to offer, so the entry returns to the
  // plain limit.
  if (limit == placed) {
    Store(id, limit);
    return;
  }
  // A limit that has not grown past the entry changes nothing, so a hidden dot stays hidden. An
  // entry of 3 with the limit now 5 becomes 5 + trueValue.
  if (limit <= stored) return;
  if (stored != 0) {
    Store(id, limit + trueValue);
    return;
  }
  Store(id, ItemProxy::Instance().GetCurrentCount(id, true) < limit ? limit + trueValue : limit);
}

void HintManager::HideItemHint(int defId) {
  // Stored first, because IsEntranceHint reads the entry back. Stands and fields ignore the entry
  // and keep their dot while more may be placed.
  Store(defId, ItemProxy::Instance().GetRealTimeOwnLimit(defId));
  if (EntranceHint) EntranceHint(IsEntranceHint());
}

std::string ConstructionUnlockTipText(int level) {
  std::string text = "Level {0} to unlock";
  // The literal must keep its "{0}": without it find returns npos and replace throws.
  text.replace(text.find("{0}"), 3, std::to_string(level));
  return text;
}
