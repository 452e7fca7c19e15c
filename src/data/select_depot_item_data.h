// The choices of the depot item picker (SelectDepotItemUI) apart from its widgets: the depots of
// the offered items as tabs in the order first met, each tab's item list, the current and the
// previous selection, the default amount and where to scroll to show an item. The window that
// draws them calls these steps; depots come from DataHooks (depotOf, depotContents).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "src/data/data_hooks.h"
#include "src/data/item_proxy.h"

namespace engine {
class Object;
}

class SelectDepotItemData {
 public:
  static constexpr int DEPOT = 2401;         // goods
  static constexpr int FLOWER_DEPOT = 2402;  // flowers
  using DepotInfo = DataHooks::DepotInfo;
  using SelectDelegate = std::function<void(int itemDefId, int count)>;
  using ItemFilter = std::function<bool(const ItemInfo&)>;

  struct OpenParam {
    std::string title;
    // None: every item the player owns (count of at least 1), and onlySpecifyItemList forced on.
    std::optional<std::vector<ItemInfo*>> listItems;
    bool onlySpecifyItemList = false;
    SelectDelegate selectCallback;
  };
  struct SelectItemData {
    engine::Object* goItem = nullptr;
    int itemDefId = -1;
    void Init() { goItem = nullptr, itemDefId = -1; }
  };

  // The opening steps: takes the parameter (none keeps the title, list and flag as they were),
  // finds the tabs' depots and clears the selection. Returns the depots in the order first met;
  // the window opens the first one's tab, or shows m_ListItems without tabs when there is none.
  std::vector<DepotInfo> Open(const OpenParam* param);

  // The depot storing an item (of the town shown), if its depot building exists.
  static std::optional<DepotInfo> GetDepotInfo(int itemDefId);
  // A tab's items: the offered ones of that depot (or those passing `filter`) when only the
  // offered items are listed, else the depot's whole contents; then sorted by OnSortItems.
  std::vector<ItemInfo*> GetDepotItems(const DepotInfo* depot, const ItemFilter& filter = {}) const;
  static std::string GetDepotTabSpriteName(const DepotInfo* depot);
  static std::string GetDepotTabName(const DepotInfo* depot);
  // The title a tab shows when clicked: the name of the depot's own item.
  static std::string TabTitle(const DepotInfo& depot);
  // The empty-depot text for an empty list, else "".
  static std::string StorageEmptyText(const std::vector<ItemInfo*>& items);
  // The smaller of half the owned count and maxCount.
  static int GetDefaultCount(int itemDefId, int maxCount);
  // A cell tap (or none): the current selection becomes the previous one; OnShowSelectedItem runs.
  void OnItemSelected(engine::Object* cell, const ItemInfo* item, int index);
  // How far to move the item grid's content to bring cell `index` into view.
  static engine::Vec3 LocateOffset(int index, int cellsPerLine, float cellHeight);
  // The index of the item in its tab's list, or -1 (no depot, empty list, not listed).
  int LocateIndex(int itemDefId) const;

  std::string title;
  int m_CurrClickedWarehouseId = -1;
  std::vector<ItemInfo*> m_ListItems;
  bool m_OnlySpecifyItemList = false;
  SelectItemData m_SelectedItem;
  SelectItemData m_LastSelectedItem;
  SelectDelegate m_SelectCallback;
  // Overrides of the derived windows.
  std::function<void(const DepotInfo&, std::vector<ItemInfo*>&)> OnSortItems;
  std::function<void(const SelectItemData& last, int index)> OnShowSelectedItem;
};
