// The stand's windows: the sell window (goods, count, wrapping and gifts, the forecast, display or
// sell), the purchase window of a wrapping or gift, and the take-down window.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "src/shop/stands/flower_stand_controller.h"
#include "src/ui/window/ui_base_panel.h"

// One item row of the sell window: the item, its owned count and whether it is chosen; and, as a
// stock cell, how many units of it a stand's shelf takes and its sale price.
class FSItemDo : public engine::Component {
 public:
  int itemDefId = 0;
  int count = 0;
  bool selected = false;
  // The stock cell: the stand whose shelf limits the count, the count the limit applies to, the
  // shelf's capacity, the largest count for the shelf and one unit's sale price.
  int standDefId = 0, itemCurrentNum = 0, max = 0, maxItemNum = 0, flowerPrice = 0;
  // The shelf capacity of a stand; unchanged without its shelf row.
  void CountLimitData(int flowerStandDefId);
  // itemIncreaseRate x price of the goods' sale row; unchanged without one.
  void PriceGoodsData(int goodsId);
  void ClickShowData() { maxItemNum = std::min(max, itemCurrentNum); }
  // A tap: the shelf limit of standDefId, the price of this row's item, then the largest count.
  void ShowInterfaceInfo() {
    CountLimitData(standDefId);
    PriceGoodsData(itemDefId);
    ClickShowData();
  }
  std::string Describe() const override;
  std::string_view TypeName() const override { return "FSItemDo"; }
};

class FlowerStandSellUI : public UIBasePanel {
 public:
  static constexpr int DefaultWrapping = -1;
  FlowerStandSellParam param;
  int m_SelectedGoods = -1, m_SelectedPackage = DefaultWrapping, count = 0;
  std::vector<int> m_ListSelectedGift;
  bool waiting = false;
  // The goods list's tab: the flower tab lists the flower depot's goods, the goods tab the goods
  // depot's.
  static constexpr int FlowerTab = 28221, GoodsTab = 28224;
  // The sub tabs under the flower tab: the flower depot's list alone, the goods depot (the goods
  // tab), the wrappings alone and the gifts alone. 0 shows the flowers with the wrappings and
  // gifts.
  static constexpr int FlowerDepotTab = 2402, GoodsDepotTab = 2401, WrappingTab = 28222, GiftTab = 28223;
  int m_Tab = FlowerTab, m_SubTab = 0;
  // A main or a sub tab by its depot id; any other id does nothing.
  void SelectTab(int tab);
  // Opens on the tab that lists the item and picks it as a tap on its row does; an item without
  // a row here (not owned, no sale row, no store offer) only switches the tab, or does nothing.
  void Locating(int itemID) override;

  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void Refresh();
  void SelectGoods(int id);
  void SelectWrapping(int id);
  void ToggleGift(int id);
  void ChangeCount(int delta);
  int MaxCount() const;
  // Asks first when the count is the last of a flower, then sends "goods.onShelf"; on the answer
  // the stock gives the units and the stand is told.
  void Confirm(bool isSell);
  std::string_view TypeName() const override { return "FlowerStandSellUI"; }

 private:
  void SendOnShelf(bool isSell);
};

class FlowerStandBuyItemUI : public UIBasePanel {
 public:
  int itemId = 0;
  std::function<void()> bought;
  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void Buy(bool forever);
  std::string_view TypeName() const override { return "FlowerStandBuyItemUI"; }
};

class FlowerStandOffShelfUI : public UIBasePanel {
 public:
  enum class OffShelfResult : int { Sell = 0, OffShelf = 1 };
  std::function<void(int)> callback;
  void InitPanel() override;
  void OnOpen(const Values& args) override;
  std::string_view TypeName() const override { return "FlowerStandOffShelfUI"; }
};

void InstallFlowerStandWindows();
