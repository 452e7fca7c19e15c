// The map component of one flower stand in the flower shop: what it holds (nothing, goods shown,
// goods selling, coins waiting), the sale on the server clock with one unit announced per sale
// time before the end, and the goods requests of its taps and windows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "src/core/guide_hooks.h"
#include "src/core/grid.h"
#include "src/map/map_ctrller.h"

class MapBubbleTipUI;

// A stand sale as broadcast to the shopper director.
struct FlowerReadyBuyData {
  int flowerStandDefId = 0;
  Grid grid;
  int selItemDefId = 0, selPackageDefId = -1;
  int priceDefId = 11000001, price = 0, count = 1;
  std::function<void()> buyCallback;
};

// What the sell window needs of the stand and tells it back.
struct FlowerStandSellParam {
  std::string gridId;
  int flowerStandDefId = 0;
  int gridLayer = 3;
  // (isSell, itemDefId, count, packageDefId, giftDefId) once "goods.onShelf" is answered.
  std::function<void(bool, int, int, int, const std::vector<int>&)> onShelfCallback;
};

class FlowerStandController : public ThingCtrller {
 public:
  enum class FlowerStandState : int { Idle = 0, GoodsOnStand = 1, GoodsOnSell = 2, RewardsToGet = 3 };
  static inline const std::string FlowerFinished = "FlowerFinishedEvent::fFlowerFinishedEvent";
  static constexpr int accountDefId = 28110001;
  // The stand whose countdown window is open (a stand may go before the window does).
  static inline engine::Ref<FlowerStandController> ms_CurrShowCDFS;

  FlowerStandState __GetCurrentState() const { return m_CurrState; }
  int selItemDefId() const { return m_SelItemDefId; }
  int selPackageDefId() const { return m_SelPackageDefId; }
  int selItemCount() const { return m_SelItemCount; }
  int sellSinglePrice() const { return m_SellSinglePrice; }
  std::int64_t finalHarvestTime() const { return m_FinalHarvestTime; }
  std::int64_t nextHarvestTime() const { return m_NextHarvestTime; }
  bool isSelling() const { return m_IsSelling; }
  int rewardCoins() const;
  std::string gridId() const;
  // Coins are collected only once the main screen is up ("datastatus:windowreadytowork").
  static inline bool mainScreenUp = false;

  // Rebuilds the state from the goods model of the town shown (the put callback).
  void RefreshState() override;
  std::string OnClicked() override;
  // The stand plays its own sounds.
  bool PlayDefaultClickSound() const override { return false; }
  long long SecondsLeft() const override;
  bool ShouldBeWithinFlowerShop() const { return true; }
  // A stand turns and goes back into the stock only while it holds nothing: the server keeps
  // the goods, the sale and the coins with the stand.
  // None of it while the tutorial's selling steps are open.
  bool CanMove() const override { return !GuideHooks::HoldsSellingThings() && ThingCtrller::CanMove(); }
  bool CanRotate() const override {
    return m_CurrState == FlowerStandState::Idle && !GuideHooks::HoldsSellingThings() && ThingCtrller::CanRotate();
  }
  bool CanRecycle() const override {
    return m_CurrState == FlowerStandState::Idle && !GuideHooks::HoldsSellingThings() && ThingCtrller::CanRecycle();
  }
  void ManipulateInShop(bool active);
  std::string Describe() const override { return ThingCtrller::Describe() + " " + MapNote(); }
  std::string MapNote() const override;
  // The goods pictures shown (goods, wrapping halves, the sale marker), for `cell`.
  std::string ViewNote() const override;
  std::string_view TypeName() const override { return "FlowerStandController"; }
  void ReDepth(const Grid& grid) override;

  // The countdown window of a selling stand ("SpeedUpWindowUI"): opened by a tap, closed by a
  // second tap, by a tap on another selling stand or when the sale ends; its button pays.
  void ShowCountDown();
  void HideCountDown(bool close);

  // The sell window's answer.
  void OnShelf(bool isSell, int itemDefId, int count, int packageDefId, const std::vector<int>& gifts);
  // The take-down window's answers: start the sale, or take the goods down.
  void StartSell();
  // "" when sent, else why not.
  std::string OffShelf();
  // Pays diamonds to end the sale now: "" when sent, else why not.
  std::string SpeedUp();
  int SpeedUpCost() const;
  // Collects the coins of a finished sale: "" when sent, else why not.
  std::string CollectRewards();
  void SellNotiMoneyReceive(int sellMoney);

  // The per-frame sale loop (also run by tests).
  void Update() override;
  void OnDisable() override;

  // next := final - min(count - 1, (final - now) / interval) x interval, or final.
  static std::int64_t CalcNextHarvestTime(std::int64_t final, std::int64_t now, int interval, int count);

 private:
  // What a tap does in the current state (the click dispatch).
  std::string Dispatch();
  void ChangeState(FlowerStandState s);
  void StopSelling();
  void SetReward();
  void ShowBubble(bool show);
  bool Visiting() const;
  // Shows the goods and wrapping pictures and the sale marker as the state wants them.
  void SetGoodsSprite();
  // Sets the pictures' and the sale marker's z before the stand's own.
  void PlacePictures();
  engine::Object* Picture(const std::string& name);
  std::map<std::string, std::string> pictures_;  // the sprite each picture shows ("" hidden)

  FlowerStandState m_CurrState = FlowerStandState::Idle;
  int m_SelItemDefId = -1, m_SelPackageDefId = -1, m_SelItemCount = 0;
  std::vector<int> m_ListSelGiftDefId;
  int m_SellIntervalTime = 0, m_SellSinglePrice = 0;
  std::int64_t m_FinalHarvestTime = -1, m_NextHarvestTime = -1;
  bool m_IsSelling = false;
  std::map<std::string, int> m_RewardToGet;
  // The pooled tip may be destroyed first (at quit the pool's root goes before the map).
  engine::Ref<MapBubbleTipUI> m_Bubble;
  bool requestOut_ = false;
  bool refreshed_ = false;
  int m_FlowerStandGridLayer = 3;
  int m_SpeedUpId = 16990001;
};
