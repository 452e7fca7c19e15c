// The orders' things on the town map: the order board with its delivery truck, the train station
// with its two trains, and the special building. Each is its template's controller.
#pragma once

#include <string>

#include "src/buildings/construction_ctrller2.h"

class OrderCtrller : public ConstructionCtrller2 {
 public:
  std::string OnClicked() override;
  std::string Describe() const override;
  void Update() override;
  std::string_view TypeName() const override { return "OrderCtrller"; }
};

class TrainStationCtrller : public ConstructionCtrller2 {
 public:
  std::string OnClicked() override;
  std::string Describe() const override;
  void Update() override;
  std::string_view TypeName() const override { return "TrainStationCtrller"; }
};

class FunctionalBuildingCtrller2 : public ConstructionCtrller2 {
 public:
  std::string OnClicked() override;
  std::string Describe() const override;
  std::string_view TypeName() const override { return "FunctionalBuildingCtrller2"; }
};

// The truck's state as the map shows it: idle, travelling (seconds left) or back with a reward.
std::string TruckText();
// A train's state and times as the map and the console show them.
std::string TrainText(int boardId);

void InstallOrdersMap();
