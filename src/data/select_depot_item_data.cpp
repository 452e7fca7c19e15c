/*
 * Works out what the depot picker shows. Open collects the offered items and derives the tabs from
 * their depots, GetDepotItems fills a tab, and OnItemSelected tracks the current and previous
 * choice. Depot knowledge comes from the DataHooks callbacks, and without them the lookups come
 * back empty. The item pointers are borrowed from ItemProxy's cache, so the list must not outlive
 * it.
 */
#include "src/data/select_depot_item_data.h"

#include <algorithm>

#include "src/config/config_manager_ext.h"
#include "src/data/item_ids.h"

std::vector<SelectDepotItemData::DepotInfo> SelectDepotItemData::Open(const OpenParam* param) {
  // Cleared even without a parameter, so a callback from an earlier opening can't run for this
  // one.
  m_SelectCallback = nullptr;
  std::vector<DepotInfo> depots;
  if (param) {
    m_SelectCallback = param->selectCallback;
    title = param->title;
    m_OnlySpecifyItemList = param->onlySpecifyItemList;
    m_ListItems.clear();
    if (param->listItems) {
      m_ListItems = *param->listItems;
    } else {
      // The list gathered here covers every depot, so the flag makes GetDepotItems pick from it by
      // warehouse.
      m_OnlySpecifyItemList = true;
      for (ItemInfo* info : ItemProxy::Automatic().FindAll([](const auto&) { return true; }))
        if (info->itemCount() >= 1) m_ListItems.push_back(info);
    }
    for (const ItemInfo* item : m_ListItems) {
      if (!item) continue;
      auto depot = GetDepotInfo(item->itemDefId);
      if (!depot) continue;
      bool known = std::any_of(depots.begin(), depots.end(), [&](const DepotInfo& d) { return d.warehouseId == depot->warehouseId; });
      if (!known) depots.push_back(*depot);
    }
  }
  m_CurrClickedWarehouseId = -1;
  // Moves the current selection to the previous one and runs OnShowSelectedItem with index -1, so
  // that hook must cope with no item being selected.
  OnItemSelected(nullptr, nullptr, -1);
  return depots;
}

std::optional<SelectDepotItemData::DepotInfo> SelectDepotItemData::GetDepotInfo(int itemDefId) {
  auto& depotOf = DataHooks::Get().depotOf;
  DepotInfo depot;
  if (!depotOf || !depotOf(itemDefId, depot)) return std::nullopt;
  return depot;
}

std::vector<ItemInfo*> SelectDepotItemData::GetDepotItems(const DepotInfo* depot, const ItemFilter& filter) const {
  std::vector<ItemInfo*> list;
  if (!depot) return list;
  if (m_OnlySpecifyItemList) {
    for (ItemInfo* item : m_ListItems) {
      if (!item) continue;
      // A filter replaces the warehouse test instead of adding to it, so items of other depots can
      // pass. It has no effect in the branch that lists the depot's whole contents.
      bool take = filter ? filter(*item) : (item->itemDef && item->itemDef->warehouseId == depot->warehouseId);
      if (take) list.push_back(item);
    }
  } else if (auto& contents = DataHooks::Get().depotContents) {
    for (int id : contents(depot->warehouseId))
      if (ItemInfo* info = ItemProxy::Automatic().GetItemInfo(id)) list.push_back(info);
  }
  if (OnSortItems) OnSortItems(*depot, list);
  return list;
}

std::string SelectDepotItemData::GetDepotTabSpriteName(const DepotInfo* depot) {
  if (!depot) return "";
  if (depot->warehouseId == DEPOT) return "shop_warehouse_storageicon";
  if (depot->warehouseId == FLOWER_DEPOT) return "shop_warehouse_flowericon";
  return "";
}

std::string SelectDepotItemData::GetDepotTabName(const DepotInfo* depot) {
  if (!depot) return "";
  // Captions as they stand, not text keys.
  if (depot->warehouseId == DEPOT) return "Tool";
  if (depot->warehouseId == FLOWER_DEPOT) return "Flower";
  return "";
}

std::string SelectDepotItemData::TabTitle(const DepotInfo& depot) { return ID::ItemName(depot.buildingDefId); }

std::string SelectDepotItemData::StorageEmptyText(const std::vector<ItemInfo*>& items) {
  return items.empty() ? Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId("common_hint_storageEmpty") : "";
}

int SelectDepotItemData::GetDefaultCount(int itemDefId, int maxCount) {
  // Integer halving: 7 owned with a maximum of 5 gives 3, and a single owned item gives 0.
  return std::min(ItemProxy::Automatic().GetItemCount(itemDefId) / 2, maxCount);
}

void SelectDepotItemData::OnItemSelected(engine::Object* cell, const ItemInfo* item, int index) {
  m_LastSelectedItem = m_SelectedItem;
  m_SelectedItem.goItem = cell;
  m_SelectedItem.itemDefId = item ? item->itemDefId : -1;
  // Runs after both fields are updated: the hook receives the previous selection and can read the
  // new one from m_SelectedItem.
  if (OnShowSelectedItem) OnShowSelectedItem(m_LastSelectedItem, index);
}

engine::Vec3 SelectDepotItemData::LocateOffset(int index, int cellsPerLine, float cellHeight) {
  // A grid without a per-line limit is one line.
  int row = cellsPerLine > 0 ? index / cellsPerLine : 0;
  return {0, cellHeight * static_cast<float>(row), 0};
}

int SelectDepotItemData::LocateIndex(int itemDefId) const {
  auto depot = GetDepotInfo(itemDefId);
  if (!depot) return -1;
  // Goes through GetDepotItems so that the index matches the tab's order after OnSortItems, not
  // the order of m_ListItems.
  auto items = GetDepotItems(&*depot);
  auto it = std::find_if(items.begin(), items.end(), [&](const ItemInfo* i) { return i->itemDefId == itemDefId; });
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}
