// One cell of the building shop: the item of one store row with its name, icon, description,
// price, owned and limit counts and stock; its lock, collection and maximum views; the new-item
// dot; and the drag the cell starts (a map drag, or a decoration drag for the flower shop's
// walls, floors and doors).
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace Bellmeadow::Config {
struct Module_item_storeConfig;
}
class ItemInfo;

// The display rule of a cell (the store row's displayType).
struct UIFactoryDisplayRule {
  enum Mode : int { Single = 1, Pair = 2, Event = 3, Inventory = 3 };
};

class FactoryThingItem : public engine::Component {
 public:
  engine::Ref<engine::ui::Label> ItemName, ItemDesc, ItemCount, Stock, Max, AffordNum;
  engine::Ref<engine::ui::Sprite> Icon, DragArrow, Lock, Hint, AffordIcon;

  // The item's record in the current session, looked up again at every refresh.
  ItemInfo* item = nullptr;
  // A copy: inventory rows are made by the shop and live only in their cells.
  std::shared_ptr<const Bellmeadow::Config::Module_item_storeConfig> storeCfg;
  // Walls, floors and doors of the flower shop drag as decorations.
  bool decorationDrag = false;
  int decorationMaxCount = 0;
  // Pressing a cell that shows its dot refreshes the tab's and the build button's dots once.
  bool pressRefreshesHint = false;

  void Set(const Bellmeadow::Config::Module_item_storeConfig& cfg);
  void set(ItemInfo* i);
  void RefreshView();
  void updateView();
  void lockView();
  void collectView();
  void unlockView();
  void showAffordInfo(bool show, int defId);
  static std::string formatNumber(int mode, int my, int limit);
  // The cell was pressed: the first press while the dot shows refreshes the dots.
  void OnPress();

  int itemDefId() const;
  int curItemCount() const;
  int maxItemCount() const;
  bool isCollection() const;
  bool isCollectionSuccess() const;
  bool isLock() const;
  int lockLv() const;
  int displayType() const;
  int stock() const;
  std::string_view TypeName() const override { return "FactoryThingItem"; }
  std::string Describe() const override;

 private:
  void showMax();
};

// "{0}" in a text replaced by a value.
std::string FormatText(std::string text, const std::string& value);
