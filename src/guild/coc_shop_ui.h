// The Shop tab of "COCUI": the player's guild shop shelf as a grid of goods with their prices,
// the guild money, the countdown to the next draw and the paid reset. A purchase is confirmed in
// "PurchaseItemsUI"; its price is taken locally at the confirmation and given back once when
// the server refuses; the reset price is taken only after the server's yes.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/object.h"
#include "src/guild/random_shop_info.h"

class COCShopUI : public engine::Component {
 public:
  static constexpr const char* kCellTemplate = "Views/COCShopGoodsCell.prefab";
  static constexpr const char* kGrid = "Goods/Scroll/Grid";
  static constexpr const char* kScroll = "Goods/Scroll";
  static constexpr int kResetShort = 30500;
  static constexpr std::int64_t kDueFetchGap = 5;  // seconds between two fetches of a due shelf

  void Awake() override;
  void Update() override;
  void Show();
  void Hide() { object().SetActive(false); }
  bool IsShowing() const { return object().IsActiveInHierarchy(); }
  void RecalcDepth(int baseDepth);
  void RefreshShop();
  void RefreshAll();
  void RefreshGoods();
  void RefreshMoney();
  void RefreshResetArea();
  void OnBuy(int index);
  // The purchase window's confirmation: the buy call, the price taken at once and given back
  // once when the server refuses or the call fails.
  void ConfirmPurchase(const RandomShopItemInfoPtr& good);
  void OnReset();
  const RandomShopInfo* shopInfo() const { return m_ShopInfo.get(); }
  std::string_view TypeName() const override { return "COCShopUI"; }

 private:
  void UpdateCountdown();
  RandomShopInfoPtr m_ShopInfo;
  bool m_CanReset = true;
  int m_ShownMoney = -1;
  std::int64_t m_NextDueFetch = 0;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};
