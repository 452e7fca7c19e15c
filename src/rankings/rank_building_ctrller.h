// The ranking building on the map. A tap on the finished building centres the camera on it and
// asks for the rankings window; its child "Reward" (the bubble) shows while an earned
// current-rank reward waits; a 180-second countdown asks again and again for the bubble's
// refresh; the bubble pulses while the building is on screen. Construction, placing and moving
// are the building base's.
#pragma once

#include <string>

#include "src/buildings/bubble_pulse.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/core/delegate.h"
#include "src/core/values.h"

class RankBuildingCtrller : public ConstructionCtrller2 {
 public:
  static constexpr int kSubType = 2898;
  static constexpr const char* kTimerName = "UpdateBubbleTimer";
  static constexpr int kBubbleSeconds = 180;
  // The size the camera keeps on screen when the building is tapped.
  float m_NormalSourceSize = 6;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  std::string OnClicked() override;
  std::string CellNote() const override;

  // Restarts the countdown and asks for a bubble refresh; the countdown's end step uses nothing of
  // the building, so it keeps asking after the building is gone.
  static void OnTimerOver(const Values* param);
  void UpdateBoard(const std::string& eventType, const Values& param);
  bool rewardShown() const;
  // The bubble's pulse runs only while the building is on screen.
  BubblePulse rewardPulse;
  std::string_view TypeName() const override { return "RankBuildingCtrller"; }

 private:
  CallbackDelegate Board() { return CallbackDelegate::Bind(this, &RankBuildingCtrller::UpdateBoard); }
  bool m_Listening = false;
};

void RegisterRankingCtrllers();
