// The party window "PartyPanel": one of four views by the party state of the town shown (the
// start view; the reward view of the initial rewards, the phase rewards' preview and the time
// rewards won; a visitor's join view; the current stage with its tasks, friends, deadline and
// next-phase buttons). Rewards granted before a request are taken back when it fails.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "src/events/party_proxy.h"
#include "src/ui/window/ui_base_panel.h"

class PartyPanel : public UIBasePanel {
 public:
  static constexpr int kCells = 6, kSlots = 4, kTasks = 4, kTaskRewards = 2;
  std::string_view TypeName() const override { return "PartyPanel"; }
  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void onClose() override;
  void Update() override;
  void Refresh();
  PartyState shownState() const { return curPartyState; }

  void btnOk_ValentimesDay();
  void btnJoin_InviteFriends();
  void SubmitTask(int slot);
  void SkipFriend();
  void NextPhase(bool inTime);
  void CurrentStage_refreshScrollView();

  using Cells = std::vector<std::pair<std::string, int>>;
  // Applies the rewards only when all of them can be applied; false (nothing applied) otherwise.
  static bool AddItems(const Cells& cells);
  // Takes back rewards applied before a request that failed.
  static void TakeBack(const Cells& cells);

 private:
  void SetPartyState();
  void FillRewards(const Cells& cells);
  void FillFriends(const std::string& path, bool withSkip);
  void OnSecond();
  void StartView(const std::string& text, bool preview);
  void RewardView(const char* caption, const char* title, const char* text, const char* top, const Cells& cells);
  void InviteFriends_refresh();
  void CurrentStage_refresh();

  PartyState curPartyState = PartyState::StartViewNone;
  int refreshOldTime = -1;
  std::vector<int> taskIds_;
};

// A countdown of the party of the town shown: its child "Time" shows the time left once per
// whole second, and the widget hides itself once nothing is left to show.
class partyMainUI : public engine::Component {
 public:
  std::string_view TypeName() const override { return "partyMainUI"; }
  // The compact countdown of the party's end; empty when no time is left.
  static std::string GetTime();
  void Start() override;
  void Update() override;

 private:
  void Show();
  int updateTime = -1;
};
