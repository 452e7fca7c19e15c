// The orders' windows: the order board ("OrderPanel"), the first-delivery window
// ("FirstOrderCompletePanel") and the train station with its carriage cells ("TrainStationPanel").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/ui/window/ui_base_panel.h"

class OrderBoardInfo;

class OrderPanel : public UIBasePanel {
 public:
  static constexpr int kRows = 5;
  OrderBoardInfo* board = nullptr;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Refresh();
  void Deliver(int row);
  void Tear(int row);
  void Skip(int row);
  void Update() override;
  std::string_view TypeName() const override { return "OrderPanel"; }

 private:
  std::int64_t shownSecond_ = 0;
};

class FirstOrderCompletePanel : public UIBasePanel {
 public:
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  std::string_view TypeName() const override { return "FirstOrderCompletePanel"; }
};

class TrainStationPanel : public UIBasePanel {
 public:
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Refresh();
  // The states follow the clock: the window reads them again each server second.
  void Update() override;
  std::string_view TypeName() const override { return "TrainStationPanel"; }

 private:
  std::int64_t shownSecond_ = 0;
};

// The text of entities for a window: "name xN" joined by ", ".
std::string EntitiesText(const std::vector<class EntityData>& list);

void InstallOrdersWindows();
