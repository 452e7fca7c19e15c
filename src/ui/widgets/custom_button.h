// The diamond price button: a caption and, when something costs diamonds, the diamond icon with
// the price. A click spends the price, or quick-buys the listed missing items for diamonds, then
// calls the window's success callback, or its fail callback when the spending was refused (or
// always in HINT_STATE). A price and a list of items exclude each other.
//
// Children found by name when it is created, each optional: "Icon" (sprite), "Count" and "Name"
// (labels).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

class CustomButton : public engine::Component {
 public:
  static constexpr int HEALTH_STATE = 0;
  static constexpr int HINT_STATE = 1;
  static constexpr int kDiamondItem = 10000001;
  using ClickCallback = std::function<void(engine::Object*)>;

  engine::Ref<engine::Object> Icon, Count, Name;
  ClickCallback successCallBack, failCallBack;

  const std::string& btnName() const { return mbtnName; }
  void SetBtnName(const std::string& name);
  int needMoney() const { return mneedMoney; }
  void SetNeedMoney(int money);
  bool btnEnable() const { return mbtnEnable; }
  void SetBtnEnable(bool enable);
  bool bActive() const { return mbActive; }
  void SetBActive(bool active);
  int exId = 0;
  int buttonState = HEALTH_STATE;

  // Lists of different lengths change nothing.
  void SetBuyItemInfo(const std::vector<int>& itemIds, const std::vector<int>& itemNums);
  void SetBuyItemInfo(int itemId, int itemNum);
  const std::vector<int>& needItemIds() const { return mneedItemIds; }
  const std::vector<int>& needItemNums() const { return mneedItemNums; }
  // Diamonds the listed items cost (0 without items).
  int NeedMoneyForItems() const;
  void ResetMoney();
  void updateIcon();
  void UpdateBtnGray();
  void ClickHandler(engine::Object* clicked);

  void Awake() override;
  std::string_view TypeName() const override { return "CustomButton"; }

 private:
  std::string mbtnName;
  std::vector<int> mneedItemIds, mneedItemNums;
  int mneedMoney = -1;
  bool mbtnEnable = true;
  bool mbActive = true;
};
