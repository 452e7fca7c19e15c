// The orders' windows: the order board ("OrderPanel"), the first-delivery window
// ("FirstOrderCompletePanel");
// the train station ("TrainStationPanel") is in train/train_station_panel.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/orders/train/train_station_panel.h"
#include "src/ui/window/ui_base_panel.h"

class OrderBoardInfo;
class NormalOrderInfo;

// The order board: a list of order rows on the left (rewards, a tick when the stock fills the
// order, the bonus mark, or the cooldown), and the selected order on the right: its needed goods
// against the stock, or its cooldown with the diamond skip; the deliver and tear-up buttons and the
// bonus progress below. The selected slot survives closing and reopening.
class OrderPanel : public UIBasePanel {
 public:
  static constexpr int kRows = 5;
  static constexpr const char* DisableOrderUseTipsKey = "DisableOrderUseTips";
  // The hint at the first lacking good, shown until the player taps it once.
  static bool DisableOrderUseTips();
  static void SetDisableOrderUseTips(bool on);

  OrderBoardInfo* board = nullptr;
  int selectPosition = -1;
  // The selected order: the one in selectPosition's slot, else the board's first.
  std::shared_ptr<NormalOrderInfo> mOrderData() const;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Refresh();
  void SelectOrder(const Values& param);
  // Row taps and the three buttons (row from 0).
  void TapRow(int row);
  void FinishOrder();
  void TearOrder();
  void BuyCoolDown();
  void ShowOrderUseTips();
  // The rows' fade-in on opening: each row starts ItemDisplayGapTime after the one above.
  static constexpr float ItemDisplayGapTime = 0.2f, kRowFadeSeconds = 0.3f;
  void FadeInRows();
  float RowAlpha(int row) const;
  void Update() override;
  std::string_view TypeName() const override { return "OrderPanel"; }

 private:
  // The row and view parts draw for `selected`, the order mOrderData() names.
  void UpdateRow(int row, const NormalOrderInfo* selected);
  void UpdateView(const NormalOrderInfo* o);
  void UpdateCool(const NormalOrderInfo* o);
  void UpdateDetail(const NormalOrderInfo* o);
  void UpdateBtns(const NormalOrderInfo* o);
  void UpdateTrackTimer(const NormalOrderInfo* o);
  void UpdateBonus(const NormalOrderInfo* o);
  std::int64_t shownSecond_ = 0;
  int hintedCell_ = -1;
  int hintClick_ = 0;
  const NormalOrderInfo* detailShown_ = nullptr;  // the order the detail area was drawn for  // the hint's handler on the hinted material's taps
  void DropHintClick();
};

// The one-time cover of the first rewarded delivery: its celebration plays first; the close
// button shows, and closing works, only once it has ended. Opening records the first delivery.
class FirstOrderCompletePanel : public UIBasePanel {
 public:
  static constexpr float kAnimationSeconds = 2.0f;
  std::string animation;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Update() override;
  bool AnimationStopped() const;
  // Closes only once the celebration has ended; earlier taps (button or mask) are ignored.
  void Close(engine::Object* obj = nullptr) override;
  std::string_view TypeName() const override { return "FirstOrderCompletePanel"; }

 private:
  float animationEnd_ = 0;
};

// An entity's item name for a window (coins, diamonds and experience by their currency names).
std::string EntityName(const class EntityData& e);
// The text of entities for a window: "name xN" joined by ", ".
std::string EntitiesText(const std::vector<class EntityData>& list);

void InstallOrdersWindows();
