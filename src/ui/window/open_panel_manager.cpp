/*
 * Decides whether and how a window opens, and keeps m_OpenedPanels ordered with the top window
 * last. An open request passes NeedCloseUI, is recorded according to its mode and then goes to
 * UIModule::OnOpen. A close drops the record, lets waiting windows in and refreshes the window
 * left on top. The list gives the order only; whether a window is open is read from UIModule's
 * load states.
 */
#include "src/ui/window/open_panel_manager.h"

#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_hooks.h"
#include "src/ui/window/window_name.h"

namespace {
// A window without parameters counts as closable.
bool AutoClosable(const CUILoadState& s) { return !s.PanelParams || s.PanelParams->bCloseAutoByClickMap(); }

// A snapshot: opening and closing windows inside a scan changes the registry.
std::vector<UIStatePtr> Registry() {
  std::vector<UIStatePtr> out;
  for (auto& [key, s] : UIModule::Instance().UIWindows()) out.push_back(s);
  return out;
}
}  // namespace

void OpenPanelManager::OpenWindow(const PanelParam& param) {
  if (NeedCloseUI(param)) return;
  UIStatePtr state = UIModule::Instance().GetLoadState(param.panelName());
  if (!state) return;
  state->PanelParams = param;
  // Counted before the new window opens, so it does not count itself: with two covers open, a
  // third is raised by 2 * Interval and the first by 0.
  int count = OpenedPanelNum(param.openMode());
  bool meOpening = isMeOpening(param.panelName());
  PanelParam p = param;
  p.SetDontOpenWhenOpened(false);
  if (!meOpening) {
    switch (p.openMode()) {
      case PanelMode::Cover:
        __AddOpenPanel(p);
        p.SetPanelDepth(p.panelDepth() + PanelDepth::Interval * count);
        break;
      case PanelMode::PopUp:
        // None matches every mode here. Closing comes before recording because a close refreshes
        // the last recorded window, which would otherwise be the pop-up that is not open yet.
        ClosePopWindow(PanelMode::None);
        __AddOpenPanel(p);
        break;
      case PanelMode::None:
        return;
    }
  } else {
    // An open window just moves to the top of the record; no pop-ups are closed and no depth is
    // added.
    __AddOpenPanel(p);
  }
  UIModule::Instance().OnOpen(state, p.openParam());
}

void OpenPanelManager::SequentialOpenWindow(const PanelParam& param) {
  // For requests A, B, C in a row, A opens at once while B and C wait. One close lets B in, the
  // next C, and a close that finds the queue empty clears isOpen.
  if (openQueue.isOpen) {
    openQueue.qPanels.push_back(param);
    return;
  }
  OpenWindow(param);
  openQueue.isOpen = true;
}

void OpenPanelManager::CloseWindow(const std::string& uiTemplateName, bool onlyRemoveRecord) {
  bool removed = __RemoveOpenPanel(uiTemplateName);
  if (!onlyRemoveRecord) {
    std::string noted;
    // Remembers the top before waiting windows get their turn. If one of them becomes the top, the
    // names differ below and it is not refreshed straight after opening.
    if (removed && !m_OpenedPanels.empty()) noted = m_OpenedPanels.back().panelName();
    PopupProxy::Instance().CloseWindow(uiTemplateName);
    if (!openQueue.qPanels.empty()) {
      PanelParam next = openQueue.qPanels.front();
      // Removed before opening, because OpenWindow can close other windows and so re-enter this
      // method, which would take the same entry twice.
      openQueue.qPanels.pop_front();
      OpenWindow(next);
    } else {
      openQueue.isOpen = false;
    }
    if (removed && !m_OpenedPanels.empty()) {
      PanelParam top = m_OpenedPanels.back();
      if ((noted.empty() || noted == top.panelName()) && top.panelName() != WindowName::sMainPanel)
        __OpenWindowForRefresh(top);
    }
  }
  // Runs for onlyRemoveRecord as well.
  UIMapHooks::CallMultiTouchEnable();
  UIMapHooks::CallCanScale(true);
}

void OpenPanelManager::CloseTopWindow(bool ball) {
  bool found = ClosePopWindow(PanelMode::Cover);
  if (!found || ball) ClosePopWindow(PanelMode::PopUp);
}

bool OpenPanelManager::ClosePopWindow(PanelMode type) {
  std::vector<std::string> names;
  for (auto& s : Registry()) {
    if (!s->isOpening() || !AutoClosable(*s)) continue;
    // Names are gathered first and closed afterwards. A state without parameters has no mode, so
    // it matches only None.
    if (type == PanelMode::None || (s->PanelParams && s->PanelParams->openMode() == type)) names.push_back(s->InstanceName);
  }
  for (auto& n : names) {
    UIModule::Instance().CloseWindow(n);
    // If the close has already dropped the record, this finds nothing and returns false.
    __RemoveOpenPanel(n);
  }
  return !names.empty();
}

bool OpenPanelManager::HavingMask() const {
  for (auto& s : Registry())
    if (s->isOpening() && s->PanelParams && !s->PanelParams->isMainPanel() && s->PanelParams->bNeedUIMask()) return true;
  return false;
}

bool OpenPanelManager::HavingPopWindow() const {
  for (auto& s : Registry())
    if (s->isOpening() && s->PanelParams && s->PanelParams->bCloseAutoByClickMap() &&
        s->PanelParams->openMode() != PanelMode::None)
      return true;
  return false;
}

bool OpenPanelManager::POPOpen() const {
  for (auto& s : Registry()) {
    // Goes by the window object being active, unlike the neighbouring checks, which ask isOpening.
    UIController* c = s->UIWindow.get();
    if (c && c->object().activeSelf() && s->PanelParams && s->PanelParams->openMode() == PanelMode::PopUp) return true;
  }
  return false;
}

int OpenPanelManager::OpenedPanelNum(PanelMode type) const {
  int n = 0;
  for (auto& s : Registry())
    if (s->isOpening() && !isIngoringPanel(s.get()) && s->PanelParams->openMode() == type) ++n;
  return n;
}

bool OpenPanelManager::isMeOpening(const std::string& panelName) const {
  for (auto& s : Registry())
    if (s->isOpening() && s->TemplateName == panelName) return true;
  return false;
}

bool OpenPanelManager::isIngoringPanel(const CUILoadState* state) {
  // A false result guarantees that PanelParams is set; OpenedPanelNum relies on this when it reads
  // the mode right after.
  return !state || !state->PanelParams || state->PanelParams->isMainPanel();
}

bool OpenPanelManager::NeedCloseUI(const PanelParam& param) {
  UIModule& ui = UIModule::Instance();
  const std::string& name = param.panelName();
  if (ui.IsOpen(name)) return false;
  if (name != WindowName::ManipulateUI && ui.IsOpen(WindowName::ManipulateUI)) {
    // Asked before the close, so the answer describes the state while ManipulateUI is still open.
    bool decorate = UIMapHooks::CallIsDecorate();
    ui.CloseWindow(WindowName::ManipulateUI);
    if (decorate) return true;
  }
  if (ui.IsOpen(WindowName::ThingFactoryUI)) {
    ui.CloseWindow(WindowName::ThingFactoryUI);
    // The factory window closes either way, but only these two panels go on to open; a request for
    // another window ends here.
    return !(name == WindowName::RechargePanel || name == WindowName::AchievementPanel);
  }
  return false;
}

void OpenPanelManager::__AddOpenPanel(const PanelParam& param) {
  // Keeps one record per name and makes it the newest: adding A to [A, B, C] gives [B, C, A].
  __RemoveOpenPanel(param.panelName());
  m_OpenedPanels.push_back(param);
}

bool OpenPanelManager::__RemoveOpenPanel(const std::string& uiTemplateName) {
  for (auto it = m_OpenedPanels.begin(); it != m_OpenedPanels.end(); ++it)
    if (it->panelName() == uiTemplateName) {
      m_OpenedPanels.erase(it);
      // Leaves at once, since the erase invalidates the iterator.
      return true;
    }
  return false;
}

void OpenPanelManager::__OpenWindowForRefresh(const PanelParam& param) {
  UIStatePtr state = UIModule::Instance().GetLoadState(param.panelName());
  if (!state) return;
  state->PanelParams = param;
  PanelParam p = param;
  // Marks this as a refresh of an open window. It goes straight to OnOpen, without the
  // special-window rules, pop-up closing or depth step of OpenWindow.
  p.SetDontOpenWhenOpened(true);
  UIModule::Instance().OnOpen(state, p.openParam());
}
