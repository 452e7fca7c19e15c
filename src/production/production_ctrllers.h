// The map components of the producers: BuildingWorkmenCtrller (workshops and the flower
// workbench: a tap harvests the latest finished produce that fits or opens the window, finished
// produces float as bubbles over "BubbleList", the skeleton plays start/working/off/idle) and
// MineCtrller (a tap collects every drop or opens "MinePanel"; drops show on "children_N").
#pragma once

#include <string>
#include <vector>

#include "src/buildings/construction_ctrller2.h"
#include "engine/core/routine.h"
#include "src/core/messenger.h"

class BuildingWorkmenInfo;
class BuildingWorkmenSlotProduceInfo;

// One harvest bubble: a finished produce of its building.
class BuildingWorkmenBubble : public engine::Component {
 public:
  BuildingWorkmenSlotProduceInfo* produce = nullptr;
  BuildingInfo* myBuildingWorkmen = nullptr;
  int itemDefId = 0;
  int count = 0;
  // Broadcasts the harvest of its produce.
  void OnClicked();
  std::string_view TypeName() const override { return "BuildingWorkmenBubble"; }
  std::string Describe() const override;
};

class BuildingWorkmenCtrller : public ConstructionCtrller2 {
 public:
  static constexpr const char* bubbleName = "BubbleList";
  static constexpr int kBubbleCells = 5;
  void RefreshState() override;
  std::string OnClicked() override;
  // A ready producer sounds when its window opens; one not ready clicks as any building.
  bool PlayDefaultClickSound() const override { return state != ConstructionState::Finish; }
  // The producer brings the camera to itself when it opens its window; a tap never glides it.
  bool UseDefaultMoveOnClick() const override { return false; }
  long long SecondsLeft() const override;
  void OnDestroy() override;
  std::string CellNote() const override;
  // The level-gated look and taps, except that the building 25170001 keeps its own collider on
  // and so stays tappable.
  void applyAvailable(int level) override;
  // A turned producer mirrors its bubble list back, so the bubbles never show mirrored.
  void OnSetOrient(int orient) override;
  // A tap on a harvest bubble harvests that bubble's produce.
  BubbleTap TapBubbleAt(engine::Vec2 screen, engine::Vec2 world) override;
  std::string_view TypeName() const override { return "BuildingWorkmenCtrller"; }

  BuildingWorkmenInfo* workmenInfo() const;
  bool needPlay() const;
  void UpdateBubbles();
  // start/working/off/idle on the skeleton of "SelfAnimator" as the slots start and stop, the
  // optional "huafenAnim" shown while working, and the producer's ambient loop while its window
  // shows it.
  void UpdateAnimation();
  // The glass furnace's sparks while it works (item type 2705).
  void UpdateWorkingFX();
  // Buildings of sub type 2502 hum now and then while on screen and working: one bee sound
  // after 5 to 24 s of real time, unless the building left the screen first.
  engine::Routine PlayAmbBee();
  int becameVisibleCount = 0;
  // The finished produces shown as bubbles, latest end first (at most kBubbleCells).
  std::vector<BuildingWorkmenSlotProduceInfo*> bubbles() const;
  const std::string& animation() const { return animation_; }

 protected:
  // The click shape follows the footprint of the building row whatever the state's art.
  bool IsResizeCollider() const override { return true; }

 private:
  void Subscribe();
  void WatchVisibility();
  bool watching_ = false;
  void OnEvent(const std::string& name, const Values& args);
  bool Concerns(const std::string& name, const Values& args) const;
  bool subscribed_ = false;
  std::string animation_;
  std::string lastGrid_;
};

class MineCtrller : public ConstructionCtrller2 {
 public:
  static constexpr const char* bubbleList = "BubbleList";
  static constexpr int kBubblePlaces = 6;
  void RefreshState() override;
  std::string OnClicked() override;
  void OnDestroy() override;
  std::string CellNote() const override;
  std::string_view TypeName() const override { return "MineCtrller"; }
  void ShowMinePanel();
  void FinishedMine();
  void RefreshAnimation();
  void RefreshBubbles();
  // Collects every waiting drop: all or nothing by the depot check; experience per entry.
  bool HavestAllProduct();
  // Collects the one drop entry at the index when it is there and fits: its experience, the
  // entry emptied (the last one sends the receipt), the item added.
  bool TryToHarvestProduct(std::size_t itemIndex);
  void HarvestProduct(std::size_t itemIndex) { TryToHarvestProduct(itemIndex); }
  // The tool's animation at the mine: "animation" played `times` times on the asset's skeleton,
  // then the object goes.
  void PlayToolAnimation(const std::string& asset, int times);
  const std::string& animation() const { return animation_; }
  // The mine on the map now (null when none).
  static MineCtrller* Live();

 private:
  std::string animation_;
};

// The map's controller for producers and the mine (installed into the map at start-up).
void InstallProductionCtrllers();
