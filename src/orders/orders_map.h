// The orders' things on the town map: the order board with its delivery truck, the train station
// with its two trains, and the special building. Each is its template's controller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/ref.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/core/values.h"
#include "src/map/map_bubble_tip.h"
#include "src/orders/special/functional_building_proxy.h"

class OrderCtrller : public ConstructionCtrller2 {
 public:
  std::string OnClicked() override;
  // The board's windows sound for themselves.
  bool PlayDefaultClickSound() const override { return false; }
  std::string Describe() const override;
  std::string CellNote() const override;
  // Where the truck is and what it plays.
  std::string MapNote() const override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The put: the rows tick from the town's orders and stock at once (the object is enabled
  // before it knows its item, and nothing else redraws the rows until the stock changes).
  void RefreshState() override;
  // The truck shows once the orders are unlocked for the player of the town shown.
  void Update() override;
  // The order button's red dot: an order can be delivered, or the truck waits with its reward.
  void UpdateBoard(const std::string& eventType, const Values& param);
  std::string_view TypeName() const override { return "OrderCtrller"; }
};

// The train station: it loads the town's two trains (map things of their own) and forwards the
// handler's train events to them; its help marker and the bubble over it show while a train at
// the station waits for friends' help.
class TrainStationCtrller : public ConstructionCtrller2 {
 public:
  // A visitor opens the station to help the owner's trains.
  bool IsInteractable() const override { return true; }
  std::string OnClicked() override;
  bool PlayDefaultClickSound() const override { return false; }
  std::string Describe() const override;
  std::string CellNote() const override;
  std::string MapNote() const override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnTrainEvent(const std::string& eventType, const Values& param);
  // The help marker and its bubble on the station.
  void SetHelp(bool on);
  bool help() const { return help_; }
  // The station of the town shown (the station window keeps its marker).
  static inline engine::Ref<TrainStationCtrller> Current;
  std::string_view TypeName() const override { return "TrainStationCtrller"; }

 private:
  // Loads a train's template onto the layer and sets it at its stop.
  void MakeTrain(int index, engine::Object* layer);
  bool trainsMade_ = false;
  bool help_ = false;
  engine::Ref<MapBubbleTipUI> tip_;
};

// A special building: once finished it follows its NPC's order and friendship (waiting, an order
// not yet fillable, the day's limit, an order ready, a friendship level to claim), asks the server
// for an order whenever it has none and at every server midnight, and opens its order window.
class FunctionalBuildingCtrller2 : public ConstructionCtrller2 {
 public:
  enum class FunctionalBuildingState : int {
    None = -1, Idle = 10, Order = 11, OrderUpperLimit = 12, OrderRewards = 13, FriendlyRewards = 14
  };
  std::shared_ptr<FunctionalBuildingInfo> m_Info;
  std::int64_t m_NextRefreshTimeByDay = -1;

  // The state derived now from the view (None before the building is ready or without an order).
  FunctionalBuildingState SpecialState() const;
  std::string OnClicked() override;
  std::string Describe() const override;
  std::string CellNote() const override;
  void Update() override;
  std::string_view TypeName() const override { return "FunctionalBuildingCtrller2"; }

  // Asks for a new order (a tear-off when isTearOff); callback runs once it is stored.
  void SendGetNewOrder(bool isTearOff, std::function<void()> callback = {});
  void OnReceivedGetNewOrder(const Vo::Order& order, const std::function<void()>& callback);
  // The order window's report: a tear-off, or a delivery with the slot's next order.
  void OrderDone(bool isTearOff, const Vo::Order* next);
  void OpenOrderWindow(bool showFriendlyRewards, bool checkWindowOpen);
  // The bubble over the building in the two states that call for the player (null before it was
  // first shown); it is hidden in the others.
  MapBubbleTipUI* stateTip() const { return m_Bubble.get(); }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool Ready();
  // Shows the bubble of a state (the order ready: its picture with the tick; a friendship level
  // to claim: the friendship picture) or hides it; only on a change of state.
  void ShowStateTip(FunctionalBuildingState state);
  engine::Ref<MapBubbleTipUI> m_Bubble;
  FunctionalBuildingState tipState_ = FunctionalBuildingState::None;
  bool asked_ = false;
  int levelAtOpen_ = -1;  // the friendship level when the window was last opened
};

// The truck's state as the map shows it: idle, travelling (seconds left) or back with a reward.
std::string TruckText();
// A train's state and times as the map and the console show them.
std::string TrainText(int boardId);

void InstallOrdersMap();
