// The little shop building: a building like any other until it is finished; then Idle or Sale
// (a new stock the player has not looked at). It keeps the shop current: it fetches the shop
// (after refreshing the friends) when it is finished, when the level opens the feature, when a
// friend is added, on every tap and whenever the stock's period has run out, polling the server
// clock each frame. In Sale its tip bubble shows the sale text; a tap opens the shop window.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/shop/little_shop/flower_little_shop_tip_ui.h"
#include "src/shop/little_shop/little_shop_model.h"

class FlowerLittleShopCtrller : public ConstructionCtrller2 {
 public:
  enum class FlowerLittleShopState : int { Finish = 8, Idle = 10, Sale = 11 };
  static constexpr int LittleShopFeature = 17000037, FriendsFeature = 17000033;
  // How long an expired stock's retry waits, in server seconds: a minute, bounded by the next
  // poll (a delay of 60,000 would leave an empty shop for most of a day).
  static constexpr int m_NextRequestDelay = 60;

  engine::Ref<engine::Object> m_TipPos;
  engine::Ref<FlowerLittleShopTipUI> m_TipUI;
  FlowerLittleShopData* m_ShopData = nullptr;
  bool m_IsUpdatingShopInfo = false;
  std::int64_t m_NextRequestTime = -1;
  bool m_HasFeatureLock = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  bool UseNewDepth() const override { return false; }
  void ReDepth(const Grid& grid) override;
  std::string OnClicked() override;
  // The sale note floats over the roof, under the main screen that passes its touches to the
  // map: a tap on it is the shop's.
  BubbleTap TapBubbleAt(engine::Vec2 screen, engine::Vec2 world) override;
  std::string CellNote() const override;
  std::string Describe() const override { return ConstructionCtrller2::Describe() + CellNote(); }
  std::string_view TypeName() const override { return "FlowerLittleShopCtrller"; }

  // The state over the base's: Idle or Sale once finished with shop data held, else the base's.
  int LittleShopState() const;
  // Fetches the shop (friends first); a refresh while one runs only toasts when asked.
  void UpdateShopInfo(bool showRequestingInfo, bool resetShopData);

 protected:
  void OnFinish() override;

 private:
  void UpdateFriendInfo(std::function<void()> callback);
  void OnShopInfo(FlowerLittleShopData& data, bool oldStockOut);
  void EnterLittleState(int state);
  void OnLevelChanged();
  void OnAddFriend(const std::string&, const Values&);
  void OnLanguageChanged(const std::string&, const Values&);
  void FinishedStep();
  int littleState_ = -1;
  bool friendSubscribed_ = false;
  std::uint64_t ticket_ = 0;  // moved by each reset: a late answer of an older fetch is dropped
  Delegate<const UserLevelChangedData&> levelUnlockListener_;
};

// The little shop of the own town on the map, or none.
FlowerLittleShopCtrller* LittleShopOnMap();
