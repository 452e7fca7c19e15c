// The second-level tabs of a building-shop tab: a strip of tab icons between a left and a right
// arrow, above one page per second-level key, each page a scroll view whose "Grid" holds the
// item cells. The inventory tab uses one with its pages named in advance and filled later.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/panel.h"

namespace Bellmeadow::Config {
struct Module_item_storeConfig;
}
class FactoryThingItem;

// Makes an object from a template path ("widgets/X.prefab") under parent; null (logged) when it
// does not load.
engine::Object* MakeFromTemplate(const std::string& path, engine::Object* parent);

class SecondaryTab : public engine::Component {
 public:
  using Rows = std::vector<Bellmeadow::Config::Module_item_storeConfig>;
  engine::Ref<engine::ui::EventListener> LeftBtn, RightBtn;
  engine::Ref<engine::ui::Grid> Horitonal;
  // Templates of one tab icon, one item cell and one page; pages go under the parent of `tab`.
  std::string TopIcon, Item, tab;
  engine::Ref<engine::Object> tabParent;
  std::vector<engine::Ref<engine::Object>> tabList, topIcons;
  // The icon strip's centring: it springs the strip to an icon and reports it (OnCentered). It
  // does not re-centre by itself when the strip shows.
  engine::Ref<engine::ui::CenterOnChild> uiCenter;
  int index = 0;

  std::vector<engine::ui::Panel*> Init(const Rows& one);
  std::vector<engine::ui::Panel*> InitUI(const std::vector<std::string>& keys);
  void SetData(const std::map<std::string, Rows>& configDic);
  static int SortList(FactoryThingItem* a, FactoryThingItem* b);
  void OnCentered(engine::Object* centered);
  void onLeftBtnClicked();
  void onRightBtnClicked();
  void handleTopIconClicked(engine::Object* icon);
  void showTab();
  void Locating(const std::string& weight_secondary, int itemID);
  // The strip brings icon i into view: the first at its left edge, the last at its right edge,
  // any other springs to the centre.
  void ShowIcon(std::size_t i);
  // The "Grid" of page i; null when there is none.
  engine::ui::Grid* GridOf(int i) const;
  std::string_view TypeName() const override { return "SecondaryTab"; }

 private:
  engine::ui::Panel* AddTab(const std::string& key, bool custom);
  void Finish();
  static engine::Routine CenterAgain(SecondaryTab* self, engine::Ref<engine::Object> icon);
};

// The cell of a shop grid under `t`; null for other children.
FactoryThingItem* CellOf(engine::Transform* t);
// Adds one cell for the row under the grid.
FactoryThingItem* AddCell(const std::string& itemTemplate, engine::Object* grid,
                          const Bellmeadow::Config::Module_item_storeConfig& row);
