// The train station window: one section per train (normal and luxury), each showing the page its
// train's state calls for: the lock text, the coming train with its countdown and diamond skip,
// the train at the station with its carriage cells and stay countdown, the trip countdown with
// its skip, or the returned rewards to claim carriage by carriage. A tap on an open carriage shows
// its tip (load, buy what is missing, ask friends for help, go to where the goods are made);
// pressing the locomotive shows every returned reward. The loading and reward pages follow the
// train's window-animation object, so the picture drives in and out with the train on the map.
#pragma once

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "src/ui/window/ui_base_panel.h"

class TrainOrderInfo;
class TrainCarbinInfo;

class TrainStationPanel : public UIBasePanel {
 public:
  struct Section {
    std::string path;
    int board = 0;
    std::shared_ptr<TrainOrderInfo> trainInfo;
    int oldRefreshTime = -1;
    engine::Ref<engine::Object> trainAni;
  };
  Section normal{"CenterAnchor/Normal", 16020002, nullptr, -1, {}};
  Section luxury{"CenterAnchor/Luxury", 16020003, nullptr, -1, {}};

  void InitPanel() override;
  // [normal train's model, luxury train's model].
  void OnOpen(const Values& param) override;
  // [one train's model]: re-chooses that train's page (not while the train drives on the map).
  void Fresh(const Values& param);
  // [models...]: redraws their carriage cells.
  void UpdateCarbin(const Values& param);
  // The station's help marker follows whether a train at the station waits for friends.
  void UpdateHelp();
  void Update() override;

  // The carriage tip of carriage k (from 1) of a section, and its buttons.
  void ShowCarbinTip(Section& s, int carbinId);
  void HideCarbinTip();
  void FillMaterial();
  void AskFriend();
  void ClaimReward(Section& s, int carbinId);
  void TrainHeadPress(Section& s, bool pressed);
  std::string_view TypeName() const override { return "TrainStationPanel"; }

 private:
  Section& SectionOf(int boardId) { return boardId == 16020002 ? normal : luxury; }
  // `opening`: the window opens, so the section has no page yet and takes one even while the
  // train drives on the map.
  void UpdateTrainInfo(Section& s, const std::shared_ptr<TrainOrderInfo>& info, bool opening = false);
  void UpdateCarbinInfo(Section& s, const std::shared_ptr<TrainOrderInfo>& info, bool opening = false);
  void FillLoadingCells(Section& s);
  void FillRewardCells(Section& s);
  void StepSection(Section& s);
  void StepCountdown(Section& s, const std::string& page, bool preview);
  void FollowPicture(Section& s, const std::string& page);
  TrainCarbinInfo* TipCarbin() const;
  int tipBoard_ = 0, tipCarbin_ = 0;
};
