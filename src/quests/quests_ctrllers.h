// The map controllers of the story building (its tap opens the travel centre) and of the
// achievement building (its picture follows the achievement score, a bubble floats over it while
// an achievement can be claimed and pulses while the building is on screen, its tap opens the
// achievement window).
#pragma once

#include <string>

#include "src/buildings/bubble_pulse.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/quests/achievement_proxy.h"

class StoryCtrller : public ConstructionCtrller2 {
 public:
  static constexpr int kSubType = 2893;
  // The story building stands at one fixed depth wherever it is put, outside the depth sorting.
  static constexpr float kFixedZ = -13.599995f;
  bool UseNewDepth() const override { return false; }
  void ReDepth(const Grid& grid) override;
  std::string OnClicked() override;
  std::string_view TypeName() const override { return "StoryCtrller"; }
};

class AchievementCtrller : public ConstructionCtrller2, public AchievementBuildingView {
 public:
  static constexpr int kSubType = 2892;
  static constexpr int kItemId = 28920001, kType = 28;
  void Start() override;
  void RefreshState() override;
  std::string OnClicked() override;
  void OnDestroy() override;
  void SetPicture(const std::string& spriteName) override;
  void RefreshBubbles() override;
  // The reward bubble marks the hall: a tap on it is the hall's.
  BubbleTap TapBubbleAt(engine::Vec2 screen, engine::Vec2 world) override;
  std::string CellNote() const override;
  std::string_view TypeName() const override { return "AchievementCtrller"; }

  std::string picture;
  bool bubbleShown = false;
  // The bubble pulses while the building is on screen.
  BubblePulse bubblePulse;

 private:
  bool registered_ = false;
};

void RegisterQuestsCtrllers();
