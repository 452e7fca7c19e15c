/*
 * Drives a frame around four child views, one per tab. InitPanel looks up the views and wires the
 * tabs; OnOpen then reads the caller's parameter and either shows the wanted tab at once or asks
 * COCHelper for the guild first. Both ways, like the tab clicks, end in __ShowSubUI, which
 * switches the tab marks and the views together. A view reference may be empty, so the code tests
 * it before use.
 */
#include "src/guild/coc_ui.h"

#include "src/guild/coc_helper.h"
#include "src/guild/coc_net_helper.h"
#include "src/guild/coc_no_coc_ui.h"
#include "src/guild/coc_view_util.h"
#include "src/ui/window/panel_clicks.h"

namespace {
// Ends of the text keys, in SubUIType order like kTabs: index 2 gives the key "COC_Tab_Shop".
constexpr const char* kTabNames[4] = {"Home", "Task", "Shop", "Search"};
}

void COCUI::InitPanel() {
  UIBasePanel::InitPanel();
  if (engine::Object* o = object().Find(kHome)) m_HomeUI = engine::Ref<COCHomeUI>(o->GetComponent<COCHomeUI>());
  if (engine::Object* o = object().Find(kSearch)) m_SearchUI = engine::Ref<COCSearchUI>(o->GetComponent<COCSearchUI>());
  if (engine::Object* o = object().Find(kTask)) m_TaskUI = engine::Ref<CocMissionUI>(o->GetComponent<CocMissionUI>());
  if (engine::Object* o = object().Find(kShop)) m_ShopUI = engine::Ref<COCShopUI>(o->GetComponent<COCShopUI>());
  OnClick(this, object().Find(kTabs[0]), [](COCUI* w) { w->OnHomeTabClicked(); });
  OnClick(this, object().Find(kTabs[1]), [](COCUI* w) { w->OnTaskTabClicked(); });
  OnClick(this, object().Find(kTabs[2]), [](COCUI* w) { w->OnShopTabClicked(); });
  OnClick(this, object().Find(kTabs[3]), [](COCUI* w) { w->OnSearchTabClicked(); });
  OnClick(this, object().Find("Bkgnd/HelpBtn"), [](COCUI*) { ShowGuildHelp(); });
  // The guild task answers redraw the Task tab through this name.
  RegisterInterface("RefreshMissionCallBack", [this](const Values&) {
    if (CocMissionUI* t = m_TaskUI.get(); t && t->object().IsActiveSelf()) t->__RefreshUI();
  });
}

void COCUI::HideAll() {
  if (COCHomeUI* h = m_HomeUI.get()) h->Hide();
  if (COCSearchUI* s = m_SearchUI.get()) s->Hide();
  if (CocMissionUI* t = m_TaskUI.get()) t->Hide();
  if (COCShopUI* s = m_ShopUI.get()) s->Hide();
}

void COCUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  OpenParam p;
  // The pointer form of any_cast gives null for another type, so a missing or foreign argument
  // leaves the defaults: Home, with a forced update.
  if (!param.empty())
    if (const auto* given = std::any_cast<OpenParam>(&param[0])) p = *given;
  m_COCInfo = p.cocInfo;
  m_ForceUpdateHomeInfo = p.forceUpdateHomeInfo;
  m_IsSearchOpended = false;
  COCView::SetText(&object(), "Bkgnd/Title", COCView::Text("coc_title_Guild"));
  for (int i = 0; i < 4; ++i)
    for (const char* state : {"/active/label", "/unactive/label"})
      COCView::SetText(&object(), std::string(kTabs[i]) + state, COCView::Text(std::string("COC_Tab_") + kTabNames[i]));
  if (m_COCInfo) {
    __ShowSubUI(p.subUIType);
  } else {
    // Keeps a view left over from an earlier opening off the screen while the guild is being
    // fetched.
    HideAll();
    // The answer may come after the window is gone, so the callback goes through this reference
    // and stops when it is empty.
    engine::Ref<COCUI> self(this);
    const SubUIType tab = p.subUIType;
    COCHelper::Automatic().GetMyCOCInfo(
        [self, tab](COCInfo* info) {
          COCUI* w = self.get();
          if (!w) return;
          if (!info) {
            COCNetHelper::ShowNetStatusInfo(COCNetStatus::NotInCOC);
            return;
          }
          w->m_COCInfo = info;
          w->__ShowSubUI(tab);
        },
        false, true, true);
  }
}

void COCUI::__ShowSubUI(SubUIType type) {
  m_Tab = type;
  for (int i = 0; i < 4; ++i) {
    COCView::SetActive(&object(), std::string(kTabs[i]) + "/active", static_cast<int>(type) == i);
    COCView::SetActive(&object(), std::string(kTabs[i]) + "/unactive", static_cast<int>(type) != i);
  }
  if (COCHomeUI* h = m_HomeUI.get()) {
    if (type == SubUIType::Home) {
      // The opener's choice counts for the first Home showing only; after it, a return to Home
      // forces the update until the next OnOpen.
      h->Show(m_ForceUpdateHomeInfo);
      m_ForceUpdateHomeInfo = true;
    } else {
      h->Hide();
    }
  }
  if (CocMissionUI* t = m_TaskUI.get()) {
    if (type == SubUIType::Task) t->Show(m_COCInfo);
    else t->Hide();
  }
  if (COCShopUI* s = m_ShopUI.get()) {
    if (type == SubUIType::Shop) s->Show();
    else s->Hide();
  }
  if (COCSearchUI* s = m_SearchUI.get()) {
    if (type == SubUIType::Search) {
      // Passes true on the first Search showing since OnOpen and false on later ones.
      s->Show(!m_IsSearchOpended);
      m_IsSearchOpended = true;
    } else {
      s->Hide();
    }
  }
}

void COCUI::OnCalcDepth(int baseDepth) {
  if (baseDepth < 0) return;
  if (COCHomeUI* h = m_HomeUI.get()) h->RecalcDepth(baseDepth);
  if (COCSearchUI* s = m_SearchUI.get()) s->RecalcDepth(baseDepth);
  if (CocMissionUI* t = m_TaskUI.get()) t->RecalcDepth(baseDepth);
  if (COCShopUI* s = m_ShopUI.get()) s->RecalcDepth(baseDepth);
}
