// The gacha car and the party object on the town map. Neither is in the map's registry of
// placed things nor ever sent to the server: each stands on the Building layer with a click area
// of its own. The car (item 28890001) parks on its event row's cell while the gacha runs in the
// own town, opens the gacha window when tapped and offers its introduction once per user and
// activity; the party object (item 1000000001, "party_activity") stands on the settings row's
// cells in either town, shows the phase's sprite and opens the party window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/core/delegate.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_ctrller.h"
#include "src/map/path_finding.h"

class GachaCarCtrller : public ThingCtrller {
 public:
  static constexpr int kCarItemId = 28890001;
  std::string_view TypeName() const override { return "GachaCarCtrller"; }
  int priority() const override { return 30800; }
  Grid sGrid() const override { return parking; }
  Grid eGrid() const override { return Grid(parking.x + 2, parking.y + 1); }
  bool CanMove() const override { return false; }
  bool CanRotate() const override { return false; }
  bool CanRecycle() const override { return false; }
  void OnEnable() override;
  void OnDestroy() override;
  std::string OnClicked() override;
  // The free-draw bubble: shown once the player was introduced and while a free draw is left.
  void CheckTip();
  bool tipShown() const { return tipShown_; }

  // The first meeting of an activity: with the player's input held, the car drives in from the
  // town's edge to its parking cell, the camera following it, the main screen returns, and then
  // `arrived` runs.
  static constexpr float TrackMoveSpeed = 50, kFocusSeconds = 0.8f, kAfterDriveSeconds = 1.6f;
  static Grid MoveStartGrid() { return Grid(35, 96); }
  static constexpr const char* kInputOwner = "GachaCar";
  void FirstAppear(std::function<void()> arrived);
  // Driving in: taps on the car do nothing.
  bool moving() const { return m_IsMoving; }

  Grid parking;
  std::string animation = "stop";

 private:
  void StartMove();
  void EndMove();
  // Input back and the camera free, whatever ended the entrance.
  void EndEntrance();
  bool tipShown_ = false;
  bool m_IsMoving = false, m_Entering = false;
  std::vector<PathFindingNode> listRoadGo;
};

class GachaCarProxy {
 public:
  static constexpr int MaxCheckWillCloseDuration = 86400;
  static GachaCarProxy& Instance();
  // At each map build: the car while the active gacha runs in the own town at the player's level.
  void Init();
  void Clean();
  // Once the entry's pop-ups are done: the introduction of a car made in this build.
  void CheckGuidance();
  void CheckCarTip();
  // The end of the gacha removes the car, once (called every frame with the server second).
  void Tick(std::int64_t now);
  GachaCarCtrller* car() const { return m_Car.get(); }

 private:
  engine::Ref<GachaCarCtrller> m_Car;
  std::int64_t m_WillCloseAt = 0;  // 0: no end armed
  bool m_NeedGuidance = false;
  int loadGeneration_ = -1;
};

class PartyCtrller : public ThingCtrller {
 public:
  static inline const std::string ResName = "party_activity", ResNotOpenName = "party_unopen";
  static constexpr int kItemId = 1000000001;
  std::string_view TypeName() const override { return "PartyCtrller"; }
  int priority() const override { return 30900; }
  // The party stands at one fixed depth wherever it is put, outside the depth sorting.
  static constexpr float kFixedZ = -13.499994f;
  bool UseNewDepth() const override { return false; }
  void ReDepth(const Grid& grid) override;
  Grid sGrid() const override { return m_StartGrid; }
  Grid eGrid() const override { return m_EndGrid; }
  bool CanMove() const override { return false; }
  bool CanRotate() const override { return false; }
  bool CanRecycle() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  // A visitor may tap the party too.
  bool IsInteractable() const override { return true; }
  std::string OnClicked() override;
  // Clicks in the own town only; a tap never moves the camera.
  bool PlayDefaultClickSound() const override;
  bool UseDefaultMoveOnClick() const override { return false; }
  void RefreshMap();
  void ChangeState(const std::string& stateRes);

  static void GeneratePartyCtrller();
  static void Clear();
  static PartyCtrller* Current() { return ms_PartyCtrller.get(); }

  Grid m_StartGrid, m_EndGrid;
  std::string curPartyRes = ResNotOpenName;
  bool bubbleShown = false;
  float bubbleHeight = 5.28f;

 private:
  static inline engine::Ref<PartyCtrller> ms_PartyCtrller;
  Delegate<const UserLevelChangedData&> levelListener_;
};
