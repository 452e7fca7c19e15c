// "COCNoCOCUI", the guildless player's window: the Join tab (COCJoinUI) and the Create tab
// (COCCreateUI). JoinCOCSuccess hands the player over to "COCUI" once a join or a creation made
// them a member.
#pragma once

#include <functional>

#include "src/guild/coc_create_ui.h"
#include "src/guild/coc_search_ui.h"
#include "src/ui/window/ui_base_panel.h"

class COCNoCOCUI : public UIBasePanel {
 public:
  enum class SubUIType : int { Join = 0, Create = 1 };
  struct OpenParam {
    SubUIType subUIType = SubUIType::Join;
  };
  static constexpr const char* kJoin = "Bkgnd/Join";
  static constexpr const char* kCreate = "Bkgnd/Create";
  static constexpr const char* kTabJoin = "Bkgnd/TabJoin";
  static constexpr const char* kTabCreate = "Bkgnd/TabCreate";

  // A forced fetch of the player's guild; with one, the callback runs, this window closes and
  // "COCUI" opens on Home with that guild. Without one nothing changes.
  static void JoinCOCSuccess(std::function<void()> callback);

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OnCalcDepth(int baseDepth) override;
  void onClose() override;
  void OnJoinTabClicked();
  void OnCreateTabClicked();
  std::string_view TypeName() const override { return "COCNoCOCUI"; }

 private:
  void SelectTab(bool join);
  engine::Ref<COCJoinUI> m_JoinUI;
  engine::Ref<COCCreateUI> m_CreateUI;
  bool m_IsJoinUIHasShown = false;
  bool m_IsCreateUIHasShown = false;
};

// The help dialog of both guild windows.
void ShowGuildHelp();
