// The store window "RechargePanel": the diamond view (diamond products and the value pack, sold
// through the platform payment service) and the coin view (coins for diamonds), one row per
// product; a tap on a row starts its purchase and locks the view until the window opens again or
// the purchase ends. Its static Open entries serve every feature that finds the player short of
// a currency. "RechargeResultPanel" shows a purchase's outcome.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/shop/recharge/recharge_info.h"
#include "src/ui/lists/custom_view.h"
#include "src/ui/window/ui_base_panel.h"

class RechargePanel;

class RechargePanelViewItem : public CustomViewItemUI {
 public:
  engine::Ref<engine::Object> m_GOBlueBG;
  engine::Ref<engine::ui::Label> lbExtraNum;
  engine::Ref<engine::ui::Label> lbExtraRate;
  engine::Ref<class RechargePanelView> view;

  void Awake() override;
  void InitItem(const std::any& info, int idx) override;
  const RechargeInfo* info() const { return std::any_cast<RechargeInfo>(&_infoData); }
  std::string_view TypeName() const override { return "RechargePanelViewItem"; }
};

class RechargePanelView : public CustomView {
 public:
  engine::Ref<RechargePanel> parentPanel;
  RechargeInfo::RechargeType ViewType = RechargeInfo::RechargeType::Diamond;
  std::vector<engine::Ref<engine::Object>> itemStateGameObjects;
  int curBuyIndex = -1;

  void RefreshAllItems() override;
  void RefreshItemState();
  void OnClickItem(int index) override;
  std::string_view TypeName() const override { return "RechargePanelView"; }
};

class RechargePanel : public UIBasePanel {
 public:
  using RechargeType = RechargeInfo::RechargeType;
  static constexpr int DiamondId = 10000001, CoinId = 11000001, GuildMoneyId = 18000001, CollectionCoinId = 18000002;

  engine::Ref<RechargePanelView> rechargeGoldView;
  engine::Ref<RechargePanelView> rechargeGemView;
  RechargeType CurrentViewType = RechargeType::Gold;
  static inline bool IsOpen = false;

  // The entry for a player short of the currency: collection coins and guild money only toast,
  // coins open the coin view, every other currency the diamond view.
  static void Open(int currencyDefId, bool showTip);
  // With the tip a go-pay dialog asks first ("common_hint_txt2" coins, "common_hint_txt3"
  // diamonds); the store opens on confirm. During the pop-up sequence it is queued.
  static void Open(RechargeType type, bool showTip);
  // How many times the store was asked to open, and on which view last (console and tests).
  static int openedCount();
  static RechargeType lastPage();

  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void onClose() override;
  void SwitchView(RechargeType type);
  void RefreshPanleDepth();
  RechargePanelView* GetCurrentView();
  void ShowResultTip(bool success, RechargeType rechargeType, int count);
  void HideResultTip() {}
  void RefreshBuyCurrencyCallBack(const Values& args);
  std::string_view TypeName() const override { return "RechargePanel"; }
};

class RechargeResultPanel : public UIBasePanel {
 public:
  static constexpr int _countMax = 4;
  void InitPanel() override;
  void OnOpen(const Values& args) override;
  // The amounts shown last, one per slot (tests and the console).
  const std::vector<int>& shownCounts() const { return shown_; }
  std::string_view TypeName() const override { return "RechargeResultPanel"; }

 private:
  std::vector<int> shown_;
};

// Registers the store's window components, the "RechargeProxy" slot and the purchase outcome
// road of the SDK bridge, and points DataHooks::openRecharge at RechargePanel.Open with the tip.
void InstallRechargePanel();
