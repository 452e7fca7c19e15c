// The friends window "FriendSysUI": five tabs (friends with the robot friend first, fans, the
// players followed, footsteps, search by friend code) over one scrolling list whose pool of rows
// grows to the longest tab shown (rows are reused, never destroyed), each with the player's name,
// level, a help mark and a visit button (a tap on the row visits too); the friends tab offers the
// social-network login in a row of its own and counts the mutual friends against their limit.
// Opening loads the follow lists and then the footsteps; the shown players' help marks, and the
// robot's, are asked in batches of ten.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/social/friend_proxy.h"
#include "src/ui/window/ui_base_panel.h"

class FriendSysUI : public UIBasePanel {
 public:
  static constexpr const char* kRowTemplate = "views/FriendRow.prefab";
  static constexpr const char* kGrid = "CenterAnchor/List/Scroll/Grid";
  static constexpr std::size_t kHelpBatch = 10;
  static constexpr const char* kSocialRow = "fb";

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OnCalcDepth(int baseDepth) override;
  void SwitchTab(FriendState tab);
  void Search();
  // The rows of a tab: the key ("-1"/"-2" are the footsteps' headers) and the record.
  static std::vector<std::pair<std::string, const Vo::FriendInfo*>> RowsOf(FriendState tab);
  // The ids to ask "game.getInteraction" for, in batches of ten (no headers, no own id), the
  // robot friend's last on every tab.
  static std::vector<std::vector<int>> HelpBatches(const std::vector<std::pair<std::string, const Vo::FriendInfo*>>& rows);
  std::string_view TypeName() const override { return "FriendSysUI"; }

  FriendState currentTab = FriendState::Friend;

 private:
  void Redraw();
  // The rows' help marks only: the list keeps its rows and where it was scrolled.
  void RedrawHelpMarks();
  void AskHelp();
  void Tap(int userId);
  // The help queries under way: the chain that sends the next batch on each answer.
  std::shared_ptr<std::function<void(std::size_t)>> helpChain_;
};

void RegisterFriendWindow();
