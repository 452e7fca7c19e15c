// The liker-gift windows. "LikePutGiftPanel" shows the gift up, its units left and the units
// handed out, and leads on to "LikeSelectGiftPanel" while no gift with units is up; that window
// lists every giftable item of the flower or goods depot in a scrolling grid, takes one and a count
// (1 to the smaller of 100 and the units held) and puts it up through "LikeEvent::PutInItem".
#pragma once

#include <vector>

#include "src/ui/window/ui_base_panel.h"

class ItemInfo;

class LikePutGiftPanel : public UIBasePanel {
 public:
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  // Whether the put-in button is enabled for these values.
  static bool CanPut(int itemId, int unitsLeft, bool serverBack) { return serverBack && (unitsLeft < 1 || itemId < 1); }
  std::string_view TypeName() const override { return "LikePutGiftPanel"; }
  bool putEnabled = false;
};

class LikeSelectGiftPanel : public UIBasePanel {
 public:
  static constexpr const char* kCellTemplate = "views/LikeGiftItem.prefab";
  static constexpr const char* kGrid = "CenterAnchor/items/List/Scroll/Grid";
  void InitPanel() override;
  void OnCalcDepth(int baseDepth) override;
  void OnOpen(const Values& param) override;
  void UpdateTab(int depotType, std::vector<ItemInfo*> items);
  // The chosen item again clears the choice; nothing clears it.
  void UpdateSelect(ItemInfo* item);
  void ChangeValue(int value);
  // The picker's limit for an item held `held` times.
  static int MaxCount(int held) { return held < 100 ? held : 100; }
  std::string_view TypeName() const override { return "LikeSelectGiftPanel"; }

  int currDepotType = 0;
  std::vector<ItemInfo*> items;
  ItemInfo* selectItem = nullptr;
  int value = 0, maxValue = 0;

 private:
  void Redraw();
};

void RegisterLikeWindows();
