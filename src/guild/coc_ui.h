// "COCUI", the member's guild window: a frame with the tabs Home (COCHomeUI), Task
// (CocMissionUI), Shop (COCShopUI) and Search (COCSearchUI).
#pragma once

#include "src/guild/coc_home_ui.h"
#include "src/guild/coc_mission_ui.h"
#include "src/guild/coc_shop_ui.h"
#include "src/guild/coc_search_ui.h"
#include "src/ui/window/ui_base_panel.h"

// Keeps what the tabs share between clicks: the guild model, which it doesn't own, and two flags
// that OnOpen resets and __ShowSubUI uses up. The SubUIType values double as indexes into kTabs,
// so the enum and the array must change together. The four tab click handlers all go through
// __ShowSubUI.
class COCUI : public UIBasePanel {
 public:
  enum class SubUIType : int { Home = 0, Task = 1, Shop = 2, Search = 3 };
  struct OpenParam {
    SubUIType subUIType = SubUIType::Home;
    COCInfo* cocInfo = nullptr;  // the facade's model, not owned
    bool forceUpdateHomeInfo = true;
  };
  static constexpr const char* kHome = "Bkgnd/Home";
  static constexpr const char* kTask = "Bkgnd/Task";
  static constexpr const char* kShop = "Bkgnd/Shop";
  static constexpr const char* kSearch = "Bkgnd/Search";
  // The tab buttons, in SubUIType order.
  static constexpr const char* kTabs[4] = {"Bkgnd/TabHome", "Bkgnd/TabTask", "Bkgnd/TabShop", "Bkgnd/TabSearch"};

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OnCalcDepth(int baseDepth) override;
  void OnHomeTabClicked() { __ShowSubUI(SubUIType::Home); }
  void OnTaskTabClicked() { __ShowSubUI(SubUIType::Task); }
  void OnShopTabClicked() { __ShowSubUI(SubUIType::Shop); }
  void OnSearchTabClicked() { __ShowSubUI(SubUIType::Search); }
  void __ShowSubUI(SubUIType type);
  std::string_view TypeName() const override { return "COCUI"; }

 private:
  void HideAll();
  engine::Ref<COCHomeUI> m_HomeUI;
  engine::Ref<COCSearchUI> m_SearchUI;
  engine::Ref<CocMissionUI> m_TaskUI;
  engine::Ref<COCShopUI> m_ShopUI;
  COCInfo* m_COCInfo = nullptr;
  // Handed to COCHomeUI::Show and then set back to true, so a false from OpenParam lasts for one
  // showing.
  bool m_ForceUpdateHomeInfo = true;
  // Cleared by OnOpen and set by the first Search showing, the one that passes true to
  // COCSearchUI::Show.
  bool m_IsSearchOpended = false;
  SubUIType m_Tab = SubUIType::Home;
};
