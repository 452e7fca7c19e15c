// The friends window "FriendSysUI": five tabs (friends with the robot friend first, fans, the
// players followed, footsteps, search by friend code) over a pool of six rows, each with the
// player's name, level, a help mark and a visit button (a tap on the row visits too); the friends
// tab offers the social-network login in a row of its own. Opening loads the follow lists and then
// the footsteps; the shown players' help marks are asked in batches of ten.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "src/social/friend_proxy.h"
#include "src/ui/window/ui_base_panel.h"

class FriendSysUI : public UIBasePanel {
 public:
  static constexpr int kRows = 6;
  static constexpr std::size_t kHelpBatch = 10;
  static constexpr const char* kSocialRow = "fb";

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void SwitchTab(FriendState tab);
  void Search();
  // The rows of a tab: the key ("-1"/"-2" are the footsteps' headers) and the record.
  static std::vector<std::pair<std::string, const Vo::FriendInfo*>> RowsOf(FriendState tab);
  // The ids to ask "game.getInteraction" for, in batches of ten (no headers, no own id).
  static std::vector<std::vector<int>> HelpBatches(const std::vector<std::pair<std::string, const Vo::FriendInfo*>>& rows);
  std::string_view TypeName() const override { return "FriendSysUI"; }

  FriendState currentTab = FriendState::Friend;

 private:
  void Redraw();
  void AskHelp();
};

void RegisterFriendWindow();
