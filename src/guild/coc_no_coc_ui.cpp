/*
 * Switches the guildless player's window between its Join and Create tabs, and replaces it with
 * the guild window once a fetch finds a guild. InitPanel looks up the two tab views and binds the
 * clicks, OnOpen sets the texts and picks the tab, and each tab handler hides the other view
 * before it shows its own. Two flags remember which tabs were shown since the window opened.
 */
#include "src/guild/coc_no_coc_ui.h"

#include "src/guild/coc_helper.h"
#include "src/guild/coc_ui.h"
#include "src/guild/coc_view_util.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/panel_clicks.h"

void ShowGuildHelp() {
  if (!GlobalBubble::I) return;
  DialogParam p;
  p.msg = COCView::Text("guild_des");
  p.hasCancelBtn = false;
  // A long text: read from its top, left-aligned, in a smaller font.
  p.alignment = engine::ui::Label::Alignment::Left;
  p.fontSize = 32;
  p.pivot = engine::ui::Pivot::Top;
  GlobalBubble::I->ShowDialog(p);
}

void COCNoCOCUI::JoinCOCSuccess(std::function<void()> callback) {
  COCHelper::Automatic().GetMyCOCInfo(
      [callback](COCInfo* info) {
        if (!info) return;
        // Runs while this window is still open; the close and the opening of the guild window
        // follow.
        if (callback) callback();
        if (COCHelperHooks::Get().closeWindow) COCHelperHooks::Get().closeWindow("COCNoCOCUI");
        COCUI::OpenParam param;
        param.cocInfo = info;
        param.forceUpdateHomeInfo = false;
        if (COCHelperHooks::Get().openWindow) COCHelperHooks::Get().openWindow("COCUI", Values{std::any(param)});
      },
      true, true, true);
}

void COCNoCOCUI::InitPanel() {
  UIBasePanel::InitPanel();
  // If the child is missing the reference stays empty, which is why later uses test get() first.
  if (engine::Object* o = object().Find(kJoin)) m_JoinUI = engine::Ref<COCJoinUI>(o->GetComponent<COCJoinUI>());
  if (engine::Object* o = object().Find(kCreate)) m_CreateUI = engine::Ref<COCCreateUI>(o->GetComponent<COCCreateUI>());
  OnClick(this, object().Find(kTabJoin), [](COCNoCOCUI* w) { w->OnJoinTabClicked(); });
  OnClick(this, object().Find(kTabCreate), [](COCNoCOCUI* w) { w->OnCreateTabClicked(); });
  OnClick(this, object().Find("Bkgnd/HelpBtn"), [](COCNoCOCUI*) { ShowGuildHelp(); });
}

void COCNoCOCUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  SubUIType tab = SubUIType::Join;
  // The pointer form of any_cast gives null for another type, so a foreign parameter keeps the
  // Join tab.
  if (!param.empty())
    if (const auto* p = std::any_cast<OpenParam>(&param[0])) tab = p->subUIType;
  COCView::SetText(&object(), "Bkgnd/Title", COCView::Text("coc_title_Guild"));
  // Each tab has a label under both of its states, and SelectTab only toggles which one is
  // visible, so both are filled.
  for (const char* state : {"/active/label", "/unactive/label"}) {
    COCView::SetText(&object(), std::string(kTabJoin) + state, COCView::Text("COC_Tab_Join"));
    COCView::SetText(&object(), std::string(kTabCreate) + state, COCView::Text("COC_Tab_Create"));
  }
  if (tab == SubUIType::Create) OnCreateTabClicked();
  else OnJoinTabClicked();
}

void COCNoCOCUI::onClose() {
  // Makes the Join tab ask for a new list at the next opening.
  m_IsJoinUIHasShown = m_IsCreateUIHasShown = false;
  UIBasePanel::onClose();
}

void COCNoCOCUI::SelectTab(bool join) {
  for (const auto& [path, on] : {std::pair{kTabJoin, join}, std::pair{kTabCreate, !join}}) {
    COCView::SetActive(&object(), std::string(path) + "/active", on);
    COCView::SetActive(&object(), std::string(path) + "/unactive", !on);
  }
}

void COCNoCOCUI::OnJoinTabClicked() {
  SelectTab(true);
  if (COCCreateUI* c = m_CreateUI.get()) c->Hide();
  // Asks for a new list only on the first showing since the window opened; switching back later
  // keeps the list, unless a search replaced it.
  if (COCJoinUI* j = m_JoinUI.get()) j->Show(!m_IsJoinUIHasShown);
  m_IsJoinUIHasShown = true;
}

void COCNoCOCUI::OnCreateTabClicked() {
  SelectTab(false);
  if (COCJoinUI* j = m_JoinUI.get()) j->Hide();
  if (COCCreateUI* c = m_CreateUI.get()) c->Show(m_IsCreateUIHasShown);
  m_IsCreateUIHasShown = true;
}

void COCNoCOCUI::OnCalcDepth(int baseDepth) {
  if (baseDepth < 0) return;
  if (COCJoinUI* j = m_JoinUI.get()) j->RecalcDepth(baseDepth);
}
