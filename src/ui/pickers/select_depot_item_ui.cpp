/*
 * Fills a picker window from its data object: opening builds a tab per depot, registers the usable
 * ones by warehouse id, then clicks the first in code, and that click fills the item grid. Clicks
 * by the user, clicks made in code and item locating run through the same tab handler, so title
 * and cells change together. Tabs must be built before one can be activated, and a depot's cells
 * must exist before an item among them can be scrolled to.
 */
#include "src/ui/pickers/select_depot_item_ui.h"

#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "src/core/defer.h"
#include "src/data/item_ids.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/widgets/resize_by_template.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/widget_utiliy.h"

namespace {
// Prefers a component on the object itself and searches its children only after that; null when
// neither has one.
template <class T>
T* FirstIn(engine::Object& o) {
  if (T* c = o.GetComponent<T>()) return c;
  return o.GetComponentInChildren<T>(true);
}
}  // namespace

// A failed load is reported and leaves the slot's earlier template in place; with none there, the
// grid refreshes return early and draw nothing.
void SelectDepotItemUI::SetCellTemplate(engine::assets::TemplatePtr& slot, const std::string& path) {
  auto loaded = UIAssets::LoadNow(path);
  if (!loaded) {
    Fail("cell template " + path + ": " + loaded.error());
    return;
  }
  slot = *loaded;
}

void SelectDepotItemUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  const OpenParam* p = param.empty() ? nullptr : std::any_cast<OpenParam>(&param[0]);
  // Entries from an earlier open would point at old tabs, so the map is emptied before
  // _RefreshDepotTabs fills it again.
  m_DicDepotTab.clear();
  data.OnShowSelectedItem = [this](const SelectItemData& last, int index) { _OnShowSelectedItem(last, index); };
  std::vector<DepotInfo> depots = data.Open(p);
  if (p)
    if (auto* t = m_LBTitle.get()) t->SetText(data.title);
  _RefreshDepotTabs(depots);
  // Without depots there is no tab to click, so the grid is refreshed directly from m_ListItems.
  // Otherwise the click on the first tab does it and replaces the title set above.
  if (depots.empty())
    _RefreshItems(data.m_ListItems, m_SVItems.get(), m_GridItems.get(), m_GridItemsTemplate, m_LBStorageEmpty.get(), true);
  else
    _ActiveDepotTab(depots.front().warehouseId, true);
  RecalcDepth();
}

void SelectDepotItemUI::RecalcDepth() {
  auto* own = object().GetComponent<engine::ui::Panel>();
  int depth = own ? own->depth() : 0;
  // The scroll view's panel goes one above the window's own: with the window at 5 it gets 6, and 6
  // is passed on to _OnRecalcDepth. Without that panel 5 is passed.
  if (auto* sv = m_SVItems.get())
    if (auto* panel = sv->object().GetComponent<engine::ui::Panel>()) panel->SetDepth(++depth);
  _OnRecalcDepth(depth);
}

void SelectDepotItemUI::_RefreshGridTabs(const std::vector<DepotInfo>& depots, engine::ui::Grid* grid,
                                         const engine::assets::TemplatePtr& tpl) {
  if (!grid || !tpl) return;
  auto tabs = Utility::ResizeByTemplate(grid, *tpl, static_cast<int>(depots.size()), true, true);
  if (!tabs) return;
  for (std::size_t i = 0; i < tabs->size() && i < depots.size(); ++i) {
    engine::Object& tab = (*tabs)[i]->object();
    tab.SetName(std::to_string(i));
    _RefreshDepotTabInfo(&tab, depots[i]);
  }
}

void SelectDepotItemUI::_RefreshDepotTabInfo(engine::Object* tab, const DepotInfo& depot) {
  if (!tab) return;
  std::string sprite = _GetDepotTabSpriteName(depot), caption = _GetDepotTabName(depot);
  for (const char* name : {"sprite_depot_icon", "sprite_active_depot_icon", "sprite_unactive_depot_icon"})
    if (engine::Transform* t = tab->transform().Find(name))
      if (auto* s = t->object().GetComponent<engine::ui::Sprite>()) s->SetSpriteName(sprite);
  for (const char* name : {"lb_depot_name", "lb_active_depot_name", "lb_unactive_depot_name"})
    if (engine::Transform* t = tab->transform().Find(name))
      if (auto* l = t->object().GetComponent<engine::ui::Label>()) l->SetText(caption);
  auto* btn = FirstIn<engine::ui::EventListener>(*tab);
  auto* toggle = FirstIn<engine::ui::Toggle>(*tab);
  // A tab lacking either part keeps its icon and caption but is not registered, so _ActiveDepotTab
  // ignores it and no click handler is set.
  if (!btn || !toggle) return;
  m_DicDepotTab[depot.warehouseId] = DepotTabData{engine::Ref<engine::ui::EventListener>(btn), engine::Ref<engine::ui::Toggle>(toggle), depot};
  engine::Ref<SelectDepotItemUI> self(this);
  // The depot is captured by value because OnOpen's list is gone by the time of a later click. The
  // clicked id is stored before the handler runs, so overrides can read it.
  btn->onClick.Set([self, depot](engine::Object*) {
    SelectDepotItemUI* me = self.get();
    if (!me) return;
    me->data.m_CurrClickedWarehouseId = depot.warehouseId;
    me->_OnDepotTabClicked(depot);
  });
}

const SelectDepotItemUI::DepotInfo* SelectDepotItemUI::_GetDepotByWarehouseId(int warehouseId) const {
  auto it = m_DicDepotTab.find(warehouseId);
  return it == m_DicDepotTab.end() ? nullptr : &it->second.depotInfo;
}

void SelectDepotItemUI::_ActiveDepotTab(int warehouseId, bool triggerClick) {
  auto it = m_DicDepotTab.find(warehouseId);
  if (it == m_DicDepotTab.end()) return;
  // Copied: the click may rebuild the tabs.
  DepotTabData tab = it->second;
  if (triggerClick)
    if (auto* btn = tab.btn.get()) btn->onClick(&btn->object());
  if (auto* toggle = tab.toggle.get()) toggle->Set(true);
}

void SelectDepotItemUI::_OnDepotTabClicked(const DepotInfo& depot) {
  if (auto* t = m_LBTitle.get()) t->SetText(SelectDepotItemData::TabTitle(depot));
  _RefreshItems(data.GetDepotItems(&depot), m_SVItems.get(), m_GridItems.get(), m_GridItemsTemplate, m_LBStorageEmpty.get(), true);
}

void SelectDepotItemUI::_GetItemsGridAndSV(int, engine::ui::Grid*& grid, engine::ui::ScrollView*& sv) {
  grid = m_GridItems.get();
  sv = m_SVItems.get();
}

void SelectDepotItemUI::_RefreshItems(const std::vector<ItemInfo*>& items, engine::ui::ScrollView* sv, engine::ui::Grid* grid,
                                      const engine::assets::TemplatePtr& tpl, engine::ui::Label* emptyLabel, bool resetPosition) {
  if (!sv || !grid || !tpl) return;
  auto cells = Utility::ResizeByTemplate(grid, *tpl, static_cast<int>(items.size()), true, true);
  if (!cells) return;
  engine::Ref<SelectDepotItemUI> self(this);
  for (std::size_t i = 0; i < cells->size() && i < items.size(); ++i) {
    engine::Object& cell = (*cells)[i]->object();
    ItemInfo* item = items[i];
    int index = static_cast<int>(i);
    // A null entry still takes up a cell, named -1, so cell positions keep matching list
    // positions, which _LocatTo relies on.
    cell.SetName(std::to_string(item ? item->itemDefId : -1));
    if (auto* btn = FirstIn<engine::ui::EventListener>(cell)) {
      engine::Ref<engine::Object> cellRef(&cell);
      btn->onClick.Set([self, cellRef, item, index](engine::Object*) {
        if (SelectDepotItemUI* me = self.get()) me->_OnItemSelected(cellRef.get(), item, index);
      });
    }
    _OnUpdateItem(&cell, item, index);
  }
  if (emptyLabel) emptyLabel->SetText(SelectDepotItemData::StorageEmptyText(items));
  if (resetPosition) sv->ResetPosition();
}

void SelectDepotItemUI::_OnUpdateItem(engine::Object* cell, ItemInfo* item, int) {
  if (!cell || !item) return;
  // The icon keeps its cell template's size: at the art's own pixel size it can run out of the cell.
  GameObjectExtends::RefreshItemIconUI(cell, item->itemDefId, item->itemCount(), -1, "", false, false);
}

void SelectDepotItemUI::Locating(int itemID) {
  auto depot = _GetDepotInfo(itemID);
  if (!depot) return;
  // The click refills the grid before this call returns, which _LocatTo needs: it looks up the
  // cell by the item's position in this depot's list.
  _ActiveDepotTab(depot->warehouseId, true);
  _LocatTo(itemID, true);
}

void SelectDepotItemUI::_LocatTo(int itemDefId, bool autoSelect) {
  auto depot = _GetDepotInfo(itemDefId);
  if (!depot) return;
  std::vector<ItemInfo*> items = data.GetDepotItems(&*depot);
  if (items.empty()) return;
  int index = -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] && items[i]->itemDefId == itemDefId) {
      index = static_cast<int>(i);
      break;
    }
  engine::ui::Grid* grid = nullptr;
  engine::ui::ScrollView* sv = nullptr;
  _GetItemsGridAndSV(itemDefId, grid, sv);
  // The position in the data must have a cell in the grid: position 7 with only 5 children ends
  // here, as does an item that was not found.
  if (!grid || !sv || index < 0 || index >= grid->transform().childCount()) return;
  engine::Transform* cell = grid->transform().GetChild(index);
  auto* panel = sv->object().GetComponent<engine::ui::Panel>();
  if (!UIPanelExtension::CheckConstrainTargetToBounds(panel, *cell, false)) return;  // already in view
  engine::Vec3 offset = SelectDepotItemData::LocateOffset(index, grid->maxPerLine, grid->cellHeight);
  engine::Ref<engine::ui::Toggle> toggle(FirstIn<engine::ui::Toggle>(cell->object()));
  engine::Ref<engine::ui::EventListener> btn(FirstIn<engine::ui::EventListener>(cell->object()));
  engine::Ref<engine::ui::ScrollView> svRef(sv);
  // The window may close during the wait, so the scroll view, toggle and button are held as Refs
  // and tested again afterwards.
  Defer::Frames(10, [svRef, offset, autoSelect, toggle, btn] {
    engine::ui::ScrollView* s = svRef.get();
    if (!s) return;
    // The offset counts from the reset position, so the reset comes first; the bounds are applied
    // last to pull back an offset that goes past the end.
    s->ResetPosition();
    s->MoveRelative(offset);
    s->RestrictWithinBounds(true);
    if (!autoSelect) return;
    if (auto* t = toggle.get()) t->Set(true);
    if (auto* b = btn.get()) b->onClick(&b->object());
  });
}
