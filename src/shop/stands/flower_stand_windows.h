// The stand's windows: the sell window (goods, count, wrapping and gifts, the forecast, display or
// sell), the purchase window of a wrapping or gift, and the take-down window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "src/shop/stands/flower_stand_controller.h"
#include "src/ui/window/ui_base_panel.h"

// One item row of the sell window: the item, its owned count and whether it is chosen.
class FSItemDo : public engine::Component {
 public:
  int itemDefId = 0;
  int count = 0;
  bool selected = false;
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
  int m_Tab = FlowerTab;
  void SelectTab(int tab);

  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void Refresh();
  void SelectGoods(int id);
  void SelectWrapping(int id);
  void ToggleGift(int id);
  void ChangeCount(int delta);
  int MaxCount() const;
  // Sends "goods.onShelf"; on the answer the stock gives the units and the stand is told.
  void Confirm(bool isSell);
  std::string_view TypeName() const override { return "FlowerStandSellUI"; }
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
