// The map component of a building or decoration with a building record. It derives the
// building's state from its record, its chain rows and the server clock (locked, constructing,
// upgrading, waiting for paint, repair or the ribbon, finished), counts timed steps down, and
// carries out the building's own progress: the next chain step, ribbon cutting and the diamond
// speed-up, each with its server request and an immediate change of the local mirror.
#pragma once

#include <cstdint>
#include <string>

#include "src/buildings/building_chain.h"
#include "src/map/map_ctrller.h"

class ThingUpdater;

class ConstructionCtrller2 : public ThingCtrller {
 public:
  // Recomputes the caches from the item and enters the derived state.
  void RefreshState() override;
  void Tick() override;
  long long SecondsLeft() const override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "ConstructionCtrller2"; }

  static ConstructionLockInfo LockInfo(const PutItem& item);
  ConstructionState CurrentState() const;
  bool isCountdown() const { return isCountdown_; }
  bool isRibbonCutting() const { return isRibbonCutting_; }
  const ConstructionLockInfo& lockInfo() const { return lockInfo_; }
  const BuildingChain::Row* upgradInfo() const { return upgradeInfo_; }
  // The ready rule: finished with nothing pending and no next level.
  bool IsCanGoGoGo() const;

  // A tap: the speed-up offer while counting down, the ribbon, paint or repair when waiting.
  // Returns what happened ("" when nothing).
  std::string OnClicked() override;
  // The next chain step: the record's end second, ribbon and level advance at once; in the own
  // town "building.upgrade" goes out and the costs are taken; a visited town changes only its
  // mirror. False (nothing changes) without a record or past the chain's end.
  bool SendUpgrade();
  // "building.cutRibbon"; the building opens on the server's success. One request at a time.
  void SendRibbonCutting();
  // The diamonds the seconds left cost now.
  int SpeedUpCost() const;
  // Pays the speed-up: "" when sent, else why not (nothing changes then).
  std::string PaySpeedUp();

  // The updater countdowns register with; made on the map's object when missing.
  static ThingUpdater* Updater();

 private:
  void ChangeState(ConstructionState s, bool dontChangeSameState);
  void EnterState(ConstructionState s);
  void EndState(ConstructionState s);
  void RibbonCuttingEnd();
  void TryAddUpgradeRewards();
  bool Visiting() const;

  const BuildingChain::Row* upgradeInfo_ = nullptr;
  const BuildingChain::Row* prevUpgradeInfo_ = nullptr;
  ConstructionLockInfo lockInfo_;
  ConstructionState current_ = ConstructionState::None;
  bool needPaint_ = false, needRepair_ = false, isCountdown_ = false, isRibbonCutting_ = false;
};
