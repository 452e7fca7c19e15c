// The building shop ("ThingFactoryUI"): one vertical tab per store tab key of the main store,
// in the text order of the keys, each a grid of item cells or a set of second-level tabs; the
// inventory tab last, filled from "game.getBuildingItems"; the guild-money and collection-coin
// labels; scrolling to an item (Locating). Dragging a cell out places it (thing_factory_run).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/toggle.h"
#include "engine/ui/tweens.h"
#include "src/core/grid.h"
#include "src/ui/widgets/vertical_toggle.h"
#include "src/ui/window/safe_area.h"
#include "src/ui/window/ui_base_panel.h"

namespace Bellmeadow::Config {
struct Module_item_storeConfig;
}
class FactoryThingItem;
class SecondaryTab;

// One stored building kind of the inventory answer.
struct BuildingItems {
  int itemDefId = 0;
  int count = 0;
  long long updateTime = 0;
};

class ThingFactoryUI : public UIBasePanel {
 public:
  static constexpr int MaxDecorateTimes = 50;
  static constexpr int NormalFiledDefID = 21010001;
  static constexpr const char* kInventoryKey = "7_shop_tab_inventory";
  static const std::vector<std::string>& InventoryTabs();

  // Template references: the tab buttons in order, the page parent, the page, sub-tab page and
  // cell templates, the tab column's notch anchor, the two currency labels and their slide-ins
  // (each holds its currency icon at "icon_wrapper/icon").
  std::vector<engine::Ref<VerticalToggle>> xxVTS;
  engine::Ref<engine::Object> GridContainer;
  std::string tab, tabSec, item;
  engine::Ref<IPhoneXUIAnchor> m_LeftAnchor;
  engine::Ref<engine::ui::Label> m_LBCOCCoin, m_LBCollectionCoin;
  engine::Ref<engine::ui::TweenPosition> m_TweenCOCCoin, m_TweenCollectionCoin;

  int iLanguage = -99;
  std::vector<engine::Ref<engine::Object>> tabContents;
  engine::Ref<engine::Object> TabInventory;
  std::vector<engine::Ref<engine::ui::Toggle>> toggles;
  std::vector<engine::Ref<VerticalToggle>> vToggles;
  int selectToggleIndex = -1;
  std::vector<engine::Ref<engine::ui::Panel>> subPanels;

  void InitPanel() override;
  void Init();
  void OnOpen(const Values& param) override;
  void OnCalcDepth(int baseDepth) override;
  void onCloseComplete() override;
  void Locating(int itemID) override;
  void OnEnable() override;
  void OnDisable() override;
  void RefreshCurrentToggle();
  void RefreshAllToggles();
  void selectToggle(int m);
  void onToggleChanged();
  // On a notched phone the tab column shrinks to leave the screen's height less 100 pixels.
  void OnAnchorStart();
  static std::string GetWithoutNumber(const std::string& weight);
  static int SortList(FactoryThingItem* a, FactoryThingItem* b);
  // The store rows of the inventory from the answer's first entry, by sub-tab key.
  static std::map<std::string, std::vector<Bellmeadow::Config::Module_item_storeConfig>> GetInventoryData(
      const std::vector<BuildingItems>& records);
  void GetBuildingItems(const engine::json::Json& answer);
  void refreshGrid(engine::Object* page);
  // Binds the drag handlers of every cell of a page.
  void refreshContent(engine::Object* page);
  std::string_view TypeName() const override { return "ThingFactoryUI"; }

 private:
  void generateList();
  void InitShopTab_Inventory(int i);
  void SetCurrencyLabels();
  void PlayCurrencyTweens();
  static engine::Routine DropOwnCollider(ThingFactoryUI* self);
  // A located cell's icon pulses twice (a jump that asks for it), then rests at its size.
  void PulseIcon(engine::Object* icon);
  static engine::Routine EndPulse(engine::Ref<engine::Object> icon, float after);
  engine::Object* AddPage(const std::string& weight, bool secondary);
};

// Opens the shop as the build button does (a pop-up without mask, closed by a map click); with
// an item id above 0 the shop scrolls to it once open (JumpCenter.itemID).
void OpenThingFactory(int itemID = -1);
// Registers the shop's components and the jump-item hook; called by the map's window set-up.
void InstallThingFactoryUI();
