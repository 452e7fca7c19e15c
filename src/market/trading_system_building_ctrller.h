// The market stall building on the map, own town or visited: it keeps the stall of the town's
// owner, adds the state "money to get" (10) after Finish with a bubble showing a buyer's head
// while sold goods have cleared (own town only), and opens the market window on a tap; in the
// robot friend's town it opens the robot's random shop. A stall chosen in the market list opens
// by itself once the visited town's stall has arrived.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/core/values.h"
#include "src/market/trading_system_shop_info_helper.h"

class MapBubbleTipUI;
class TradingSystemShopSlotUI;

class TradingSystemBuildingCtrller : public ConstructionCtrller2 {
 public:
  struct TradingSystemState {
    static constexpr int MoneyToGet = 10;
  };
  // Finish, or MoneyToGet while the own town's stall has cleared money to collect.
  int CurrentTradingState() const;
  bool canUse() const { return m_CanUse; }
  const TradingShopPtr& shopInfo() const { return m_ShopInfo; }
  MapBubbleTipUI* stateTip() const { return m_Bubble.get(); }

  // The stall stands at one fixed depth wherever it is put, outside the depth sorting.
  static constexpr float kFixedZ = -13.999996f;
  bool UseNewDepth() const override { return false; }
  void ReDepth(const Grid& grid) override;
  // A visitor opens the owner's stall.
  bool IsInteractable() const override { return true; }
  std::string OnClicked() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  std::string CellNote() const override;
  std::string_view TypeName() const override { return "TradingSystemBuildingCtrller"; }

  // Asks the cache (or the server when forced or uncached) for the stall of the town's owner.
  void UpdateShopInfo(bool forceUpdate, std::function<void()> callback);
  // Opens "TradingSystemUI" on the stall (also the bubble's tap).
  void OnMoneyToGetClicked();
  // After a slot's money was collected: the bubble follows what is left.
  void OnMoneyGot();

 protected:
  void OnFinish() override;

 private:
  void EventHandler(const std::string& name, const Values& args);
  void EnterMoneyToGet();
  void LeaveMoneyToGet();
  void RefreshSpriteTip();
  int TownOwner() const;

  bool m_CanUse = false;
  TradingShopPtr m_ShopInfo;
  int m_State = 8;  // the market's state: Finish 8 or MoneyToGet 10
  bool asking_ = false;
  engine::Ref<MapBubbleTipUI> m_Bubble;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

void RegisterTradingSystemBuildingCtrller();
