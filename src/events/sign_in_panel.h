// The activities window "SignInPanel": a vertical list of tab buttons and, in the centre, the
// page of the selected tab. Each tab names its page by `PanelName`; every child of the centre
// anchor other than the tab list, the close button, the title and the background is a page, and
// exactly one shows at a time. Pages of other rooms (the store's "RechargeRewards", "ValuePack",
// "FirstRechargePack") register their templates with RegisterPage.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "src/events/activity_base.h"
#include "src/ui/window/ui_base_panel.h"

class SignInPanel : public UIBasePanel {
 public:
  static constexpr int kTabCells = 6;
  // Puts the page template under every window's centre anchor at set-up, named pageName; a child
  // of that name in the window's own template wins.
  static void RegisterPage(const std::string& pageName, const std::string& templatePath);
  static const std::map<std::string, std::string>& RegisteredPages();

  engine::Ref<engine::Object> CenterAnchor, Icons, CommonBackground;
  ActivityDataPtr m_select;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Update() override;
  void SwitchTab(const Values& args);
  void UpdatePanel(const Values& args = {});
  void UpdateTabButton();
  void HideAllPanel();
  // The page object of that name under the centre anchor, or null.
  engine::Object* FindPage(const std::string& pageName) const;
  const ActivityList& shownTabs() const { return tabs_; }
  std::string_view TypeName() const override { return "SignInPanel"; }

 private:
  bool IsPage(const engine::Object& child) const;
  void AddRegisteredPages();
  void MarkTabs();
  ActivityList tabs_;
};

void InstallSignInPanel();
