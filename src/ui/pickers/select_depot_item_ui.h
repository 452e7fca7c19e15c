// The depot item picker: the shared base of the windows that choose one item out of the
// player's depots. One tab per depot holding an offered item, a grid of item cells for the
// active tab, the current and previous selection, and scrolling to an item. It is opened only
// under the names of the windows derived from it; they draw cells and selections, sort, and call
// the caller's callback with the chosen item and amount.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"
#include "src/data/select_depot_item_data.h"
#include "src/ui/window/ui_base_panel.h"

class SelectDepotItemUI : public UIBasePanel {
 public:
  using OpenParam = SelectDepotItemData::OpenParam;
  using DepotInfo = SelectDepotItemData::DepotInfo;
  using SelectItemData = SelectDepotItemData::SelectItemData;
  struct DepotTabData {
    engine::Ref<engine::ui::EventListener> btn;
    engine::Ref<engine::ui::Toggle> toggle;
    DepotInfo depotInfo;
  };

  engine::Ref<engine::ui::Label> m_LBTitle, m_LBStorageEmpty;
  engine::Ref<engine::ui::Grid> m_GridTabs, m_GridItems;
  engine::assets::TemplatePtr m_GridTabsTemplate, m_GridItemsTemplate;
  // A copy of the picker (its kinds' copy hook) shares the cell templates.
  static void CopyCellTemplates(const SelectDepotItemUI& from, SelectDepotItemUI& to, const engine::assets::CopyContext&) {
    to.m_GridTabsTemplate = from.m_GridTabsTemplate;
    to.m_GridItemsTemplate = from.m_GridItemsTemplate;
  }
  engine::Ref<engine::ui::ScrollView> m_SVItems;
  std::map<int, DepotTabData> m_DicDepotTab;
  SelectDepotItemData data;

  void SetCellTemplate(engine::assets::TemplatePtr& slot, const std::string& path);

  // [OpenParam] (another or no argument counts as no parameter).
  void OnOpen(const Values& param) override;
  void Locating(int itemID) override;
  // Scrolls the item's cell into view (after 10 frames) and, when asked, selects it.
  void _LocatTo(int itemDefId, bool autoSelect);

  std::string_view TypeName() const override { return "SelectDepotItemUI"; }

 protected:
  virtual void _OnRecalcDepth(int /*baseDepth*/) {}
  virtual std::optional<DepotInfo> _GetDepotInfo(int itemDefId) { return SelectDepotItemData::GetDepotInfo(itemDefId); }
  virtual void _RefreshDepotTabs(const std::vector<DepotInfo>& depots) { _RefreshGridTabs(depots, m_GridTabs.get(), m_GridTabsTemplate); }
  virtual std::string _GetDepotTabSpriteName(const DepotInfo& d) { return SelectDepotItemData::GetDepotTabSpriteName(&d); }
  virtual std::string _GetDepotTabName(const DepotInfo& d) { return SelectDepotItemData::GetDepotTabName(&d); }
  virtual void _OnDepotTabClicked(const DepotInfo& depot);
  virtual void _GetItemsGridAndSV(int itemDefId, engine::ui::Grid*& grid, engine::ui::ScrollView*& sv);
  virtual void _OnUpdateItem(engine::Object* cell, ItemInfo* item, int index);
  virtual void _OnShowSelectedItem(const SelectItemData& /*last*/, int /*index*/) {}

  void _RefreshGridTabs(const std::vector<DepotInfo>& depots, engine::ui::Grid* grid, const engine::assets::TemplatePtr& tpl);
  void _RefreshDepotTabInfo(engine::Object* tab, const DepotInfo& depot);
  const DepotInfo* _GetDepotByWarehouseId(int warehouseId) const;
  void _ActiveDepotTab(int warehouseId, bool triggerClick);
  void _RefreshItems(const std::vector<ItemInfo*>& items, engine::ui::ScrollView* sv, engine::ui::Grid* grid,
                     const engine::assets::TemplatePtr& tpl, engine::ui::Label* emptyLabel, bool resetPosition);
  void _OnItemSelected(engine::Object* cell, ItemInfo* item, int index) { data.OnItemSelected(cell, item, index); }

 private:
  void RecalcDepth();
};
