// The cash register: the takings the stands sold straight into it (the cashier entry of the
// player's info), shown on the register and paid out by a tap.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "src/core/guide_hooks.h"
#include "src/map/map_bubble_tip.h"
#include "src/map/map_ctrller.h"

class MoneyCheckAccount : public ThingCtrller {
 public:
  // The takings of the cashier entry; a text that is no number reads 0 (logged).
  static int Takings();
  // Adds to the shown total and says so on the map.
  void AddMoney(int money);
  // Pays the takings into the coins and sends "goods.recycleCashier": "" when sent, else why not.
  std::string Collect();
  std::string OnClicked() override;
  // Stays put while the tutorial's selling steps are open.
  bool CanMove() const override { return !GuideHooks::HoldsSellingThings() && ThingCtrller::CanMove(); }
  bool CanRotate() const override { return !GuideHooks::HoldsSellingThings() && ThingCtrller::CanRotate(); }
  bool CanRecycle() const override { return !GuideHooks::HoldsSellingThings() && ThingCtrller::CanRecycle(); }
  // The coin bubble over the register: shown once the takings reach the threshold (never for
  // none, never in a visited town); a tap on it collects, as a tap on the register does.
  void ShowBubble();
  MapBubbleTipUI* bubble() const { return m_Bubble.get(); }
  int cashHintCount = 0;  // Bm_gameConfig.cashRegisterHintLimit when the table has a row
  void Start() override;
  void OnDisable() override;
  std::string Describe() const override { return ThingCtrller::Describe() + " " + MapNote(); }
  std::string MapNote() const override;
  std::string_view TypeName() const override { return "MoneyCheckAccount"; }

 private:
  bool requestOut_ = false;
  void HideBubble();
  // Plays an animation of the register's skeleton once (nothing without one).
  void PlayOnce(const std::string& animation);
  engine::Ref<MapBubbleTipUI> m_Bubble;
};
