// Listing and taking down goods on the own stall: the sell window "TradingSystemSellGoodsUI"
// (the salable goods the player owns, a count and a total price within the item's trade row)
// and the take-down window "TradingSystemOffShelveUI" (the listed goods back for a diamond fee).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "src/ui/pickers/select_depot_item_ui.h"
#include "src/ui/window/ui_base_panel.h"

// The limits of one selection: counts from the trade row and the owned count, unit prices from
// the trade row.
class SelectedGoodsInfo {
 public:
  using ConfirmAction = std::function<void(int itemDefId, int itemCount, int itemPrice)>;
  int itemDefIdValue = -1;  // -1: nothing selected
  int owned = 0;
  int m_minCount = 0, m_maxCount = 0;
  int priceDefId = 11000001;
  int minPrice = 0, maxPrice = 0;
  ConfirmAction confirmCallback;

  int itemDefId() const { return itemDefIdValue; }
  int itemCount() const { return itemDefIdValue == -1 ? 0 : owned; }
  int minCount() const { return std::min(m_minCount, itemCount()); }
  int maxCount() const { return std::min(m_maxCount, itemCount()); }
  int averageCount() const { return ClampCount((minCount() + maxCount()) / 2); }
  int defalutCount() const { return std::min(owned / 2, maxCount()); }
  int averagePrice() const { return ClampPrice((minPrice + maxPrice) / 2); }
  // Computed in 64 bits: a large limit times a large count does not wrap.
  std::int64_t maxTotalPrice() const { return std::int64_t(maxPrice) * maxCount(); }
  int ClampCount(int count) const;
  int ClampPrice(int price) const;
  int ClampTotalPrice(std::int64_t price, int count) const;
  bool IsInCountRange(int count, bool includesMin, bool includesMax) const;
  bool IsInPriceRange(int price, bool includesMin, bool includesMax) const;
};

// An arrow picker over the integers from low to high, held as its bounds (a wide price range
// is never spelled out as a list): the default when it lies in the range, else the first.
struct TradingPickRange {
  int low = 0, high = -1, value = 0;
  bool empty() const { return high < low; }
  void Show(int from, int to, int defaultValue);
  bool Step(int delta);  // false at an end
};

// The depot picker's tabs (one per depot holding offered goods, in order first met) and its
// scrolled grid of cells, beside the count and price panel.
class TradingSystemSellGoodsUI : public SelectDepotItemUI {
 public:
  struct OpenParam {
    int slotNum = -1;
    std::function<void()> closeCallback;
    SelectedGoodsInfo::ConfirmAction onSaleCallback;
    engine::Vec2 saleAnimStartPos{};
  };
  int m_SlotNum = -1;
  SelectedGoodsInfo m_SelectedGoodsInfo;
  TradingPickRange m_CountPick, m_PricePick;
  std::vector<int> m_ListItems;  // the goods offered, in table order

  // The goods that may be offered now: level, salable row, collected, owned.
  static std::vector<int> SalableGoods();
  static std::string GetDepotCapacityTxtId(int depotId);

  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void SelectItem(int itemDefId);
  void ChangeCount(int delta);
  void ChangePrice(int delta);
  bool ConfirmAvailable() const;
  void Confirm();
  std::string_view TypeName() const override { return "TradingSystemSellGoodsUI"; }

 protected:
  void _OnUpdateItem(engine::Object* cell, ItemInfo* item, int index) override;
  void _OnShowSelectedItem(const SelectItemData& last, int index) override;

 private:
  void RefreshPanel();
  void UpdateCount(int count);
  void OnShelfAction(int itemDefId, int itemCount, int itemPrice);
  std::function<void()> m_CloseCallback;
  SelectedGoodsInfo::ConfirmAction m_OnSaleCallback;
  engine::Vec2 m_SaleAnimStartPos{};
};

class TradingSystemOffShelveUI : public UIBasePanel {
 public:
  struct OpenParam {
    int slotNum = -1;
    int itemDefId = -1, count = 0;
    int priceDefId = -1, price = 0;
    int costCount = 0;
    std::function<void()> sendCallback;
    std::function<void(bool)> callback;
    std::function<void()> closeCallback;
  };
  OpenParam m_Param;
  bool m_IsSending = false;

  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void OffShelve();
  std::string_view TypeName() const override { return "TradingSystemOffShelveUI"; }
};

// The robot friend's random shop.
class RobotShopUI : public UIBasePanel {
 public:
  std::map<std::string, int> itemIdList;  // the shop's goods: id text -> 1 once bought
  bool loaded = false;

  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void UpdateShopItem();
  void Buy(const std::string& luckyGoodsId);
  std::string_view TypeName() const override { return "RobotShopUI"; }
};

void InstallTradingSystemGoodsUI();
