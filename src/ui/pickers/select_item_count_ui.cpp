/*
 * Connects a count picker to its data: a change in the picker updates the shown count and the
 * select button, and choosing passes the current value to data.Choose. InitPanel attaches the
 * handlers; OnOpen then loads the parameter into data before Refresh reads the values, default and
 * steps from it.
 */
#include "src/ui/pickers/select_item_count_ui.h"

#include "src/ui/widgets/item_cells.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

void SelectItemCountUI::Open(const OpenParam& param) {
  UIModule::Instance().GetWindow(WindowName::SelectItemCountUI).SetPanelMode(PanelMode::Cover, false, true).Open({param});
}

void SelectItemCountUI::Close() {
  UIStatePtr s = UIModule::Instance()._GetUIState(WindowName::SelectItemCountUI);
  if (!s || !s->UIWindow.get() || !s->isOpening()) return;
  if (!s->UIWindow->object().GetComponent<SelectItemCountUI>()) return;
  UIModule::Instance().CloseWindow(WindowName::SelectItemCountUI);
}

void SelectItemCountUI::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Ref<SelectItemCountUI> self(this);
  if (auto* picker = m_CountSelectUI.get())
    picker->SetSelectCallback([self](int, const int&) {
      if (SelectItemCountUI* me = self.get()) me->RefreshCount();
    });
  if (engine::Object* btn = m_BtnSelect.get())
    engine::ui::EventListener::Get(btn)->onClick.Add([self](engine::Object*) {
      if (SelectItemCountUI* me = self.get()) me->OnChoose();
    });
  // Close is static and looks the window up by name, so these handlers need no Ref to the panel.
  for (auto* l : {m_BtnClose.get(), m_BtnMask.get()})
    if (l) l->onClick.Add([](engine::Object*) { SelectItemCountUI::Close(); });
}

void SelectItemCountUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  const OpenParam* p = param.empty() ? nullptr : std::any_cast<OpenParam>(&param[0]);
  data.Open(p);
  if (auto* t = m_LBTitle.get()) t->SetText(data.title);
  // Without a parameter the close button is hidden and the select button keeps its earlier
  // caption.
  if (engine::Object* close = m_GOBtnClose.get()) close->SetActive(p && p->showBtnClose);
  if (p)
    if (auto* caption = m_LBBtnSelect.get()) caption->SetText(p->btnTxt);
  Refresh();
}

void SelectItemCountUI::Refresh() {
  if (data.m_ItemInfo) GameObjectExtends::RefreshItemIconUI(m_GOItem.get(), data.m_ItemInfo->itemDefId, data.Owned(), -1, "", true, false);
  if (auto* picker = m_CountSelectUI.get()) {
    UISelectWithArrowInt::ShowParam show;
    show.items = data.Values();
    show.defaultValue = data.DefaultValue();
    show.idxStep = data.m_Step;
    show.quickIdxStep = data.m_QuickStep;
    picker->Show(&show);
  }
  // Comes after Show because it reads the picker's current value.
  RefreshCount();
}

void SelectItemCountUI::RefreshCount() {
  auto* picker = m_CountSelectUI.get();
  // Without a picker the default count is shown. The button's state is left alone while no item is
  // set.
  int current = picker ? picker->currentSelect() : data.DefaultValue();
  if (auto* l = m_LBCount.get()) l->SetText(std::to_string(current));
  if (data.m_ItemInfo && m_BtnSelect.get()) GameObjectExtends::SetButtonClickable(m_BtnSelect.get(), data.CanChoose(current));
}

void SelectItemCountUI::OnChoose() {
  auto* picker = m_CountSelectUI.get();
  // Without a picker or an item there is nothing to hand over, so the click is ignored.
  if (!picker || !data.m_ItemInfo) return;
  data.Choose(picker->currentSelect());
}
