// The market window "TradingSystemUI": its stall tab (TradingSystemShopUI: title, header, level,
// the paged slot grid, advertising), its market tab (TradingSystemMarketUI: other players' stalls,
// two a page, a visit from each) and the slot cell both use (TradingSystemShopSlotUI).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "src/core/messenger.h"
#include "src/market/trading_system_shop_info_helper.h"
#include "src/ui/window/ui_base_panel.h"

class TradingSystemShopUI;

// One cell of a stall: works out and draws the slot's state and acts on a tap.
class TradingSystemShopSlotUI : public engine::Component {
 public:
  std::function<void(TradingSystemShopSlotUI*)> unlockSlotCallback, getMoneyCallback;
  std::function<void(TradingSystemShopSlotUI*, bool onShelve)> shelveOPCallback;

  void RefreshUI(const TradingShopPtr& shop, int slotNum, bool canClick, bool grayWhenDisable);
  void SetEnableSlot(bool enabled);
  void SetShopUI(TradingSystemShopUI* view) { m_ShopUI = view; }
  int slotNum() const { return m_SlotNum; }
  TradingSystemSlotState currentState() const;
  TradingSystemShopSlotUnlockType unlockType() const { return m_UnlockType; }
  // A tap on the cell (its button).
  void OnBtnSlotClicked();
  void Update() override;
  std::string Describe() const override;
  std::string_view TypeName() const override { return "TradingSystemShopSlotUI"; }

 private:
  void Redraw();
  void Show(const char* child, bool on);
  void SetText(const char* path, const std::string& text, bool raw = false);
  void Unlock();
  void OffShelve();
  void OnShelve();
  void Buy();
  void SpeedUp();
  // Collects the takings; `diamonds` were paid for skipping the clearing (given back on refusal).
  void GetMoney(int seconds, int diamonds);
  void BusyView(bool busy);
  engine::Vec3 ScreenPos() const;

  int m_SlotNum = -1;
  TradingSystemShopSlotUnlockType m_UnlockType = TradingSystemShopSlotUnlockType::None;
  TradingShopPtr m_ShopInfo;
  engine::Ref<TradingSystemShopUI> m_ShopUI;
  bool m_Clickable = true, m_CanClick = true, m_GrayWhenDisable = false;
  bool m_DrawnClearing = false;
};

class TradingSystemShopUI : public engine::Component {
 public:
  enum class AdState : int { NoAd = 0, AdDuration = 1, AdCd = 2 };
  static constexpr int m_CountPerPage = 8;
  // Set by the tutorial; called after every full refresh.
  static inline std::function<void()> OnUIRefreshed;

  void RefreshUI(const TradingShopPtr& shop);
  bool updatingServerData() const { return m_UpdatingServerData; }
  void SetUpdatingServerData(bool value);
  std::function<void(TradingSystemShopSlotUI*)> getMoneyCallback;
  void UpdateButtonsClickable();
  void ShowRequestingDataUI();
  bool IsIsAdBtnAvailable() const;
  // The advertise button of the stall view in the open market window (false when none is open).
  static bool OpenAdBtnAvailable();
  AdState CurrentAdState() const;
  int pageCount() const;
  int currPage() const { return m_CurrPage; }
  void Page(int delta);
  void OnAdClicked();
  const TradingShopPtr& shopInfo() const { return m_ShopInfo; }
  const std::vector<engine::Ref<TradingSystemShopSlotUI>>& slots() const { return m_ListSlotsUI; }
  void RefreshLevel();
  void RefreshSlots(bool resetScrollView);
  void RefreshAd();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "TradingSystemShopUI"; }

 private:
  void OnResetNetworkStatus(const std::string&, const Values&);
  int m_CurrPage = 1;
  TradingShopPtr m_ShopInfo;
  std::vector<engine::Ref<TradingSystemShopSlotUI>> m_ListSlotsUI;
  bool m_UpdatingServerData = false;
  bool m_Listening = false;
};

class TradingSystemMarketUI : public engine::Component {
 public:
  static constexpr int m_CountPerPage = 2;
  void RefreshUI(int buildingDefId);
  bool IsShowing() const;
  int pageCount() const;
  int currPage() const { return m_CurrPage; }
  void Page(int delta);
  void Update() override;
  std::string_view TypeName() const override { return "TradingSystemMarketUI"; }
  MarketCacheData& cache() { return m_MarketCacheData; }

  // Up to maxCount slot numbers of a stall, the widest choice of goods first.
  static std::vector<int> GetShowSlots(const TradingSystemShopInfo& stall, int maxCount);

 private:
  void RefreshMarketListData(bool forceUpdate, std::function<void()> callback);
  void GetMarketList(std::function<void(const std::vector<TradingShopPtr>&)> callback, bool forceUpdate);
  void RefreshMarketList(bool resetScrollView, int page);
  void UpdateRedState();
  void OnBusinessClicked(int userId);

  bool m_IsReceivingData = false;
  bool m_HasRequestedMarketData = false;
  int m_BuildingDefId = -1;
  int m_CurrPage = 1;
  MarketCacheData m_MarketCacheData;
  int m_Failures = 0;
  std::int64_t m_RetryAt = 0;
};

class TradingSystemUI : public UIBasePanel {
 public:
  struct OpenParam {
    int buildingDefId = -1;
    bool forceUpdate = true;
    std::function<void(TradingSystemShopSlotUI*)> getMoneyCallback;
  };
  int m_ShopOwnerId = -1;
  int m_BuildingDefId = -1;

  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void onClose() override;
  void ShowShopTab();
  void ShowMarketTab();
  TradingSystemShopUI* shopUI() const;
  TradingSystemMarketUI* marketUI() const;
  bool shopTabShown() const { return m_ShopSelected; }
  std::string_view TypeName() const override { return "TradingSystemUI"; }

 private:
  void RefreshShopUI(bool forceUpdate);
  bool m_ShopSelected = true;
};

// Pages of n entries, perPage a page, and how many stand on page p (counted from 1; -1 all).
int TradingPageCount(int n, int perPage);
int TradingCountOnPage(int n, int page, int perPage);

// Reports the market's mission conditions through the data hooks.
void ReportMarketCondition(int conditionType);

void InstallTradingSystemUI();
