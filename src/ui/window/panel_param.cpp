/*
 * Chained setters fill in one window's parameters, and Open or SequentialOpen stores the arguments
 * last and passes this same object on to the open-panel manager.
 */
#include "src/ui/window/panel_param.h"

#include "src/ui/window/open_panel_manager.h"
#include "src/ui/window/window_name.h"

PanelParam::PanelParam(std::string spanelName) : d_(std::make_shared<Data>()) {
  d_->panelName = std::move(spanelName);
  bool main = d_->panelName == WindowName::sMainPanel;
  d_->panelDepth = main ? PanelDepth::Main_UI : PanelDepth::Popup_UI;
  d_->bCloseAutoByClickMap = !main;
  d_->isMainPanel = main;
}

PanelParam& PanelParam::SetPanelMode(PanelMode mode, bool needUIMask, bool bCloseAuto) {
  d_->openMode = mode;
  // Only Cover changes the depth here, from 0 to 20. A later switch back to PopUp leaves it at 20,
  // and the main panel keeps its -15.
  if (mode == PanelMode::Cover && !d_->isMainPanel) d_->panelDepth = PanelDepth::Cover_UI;
  d_->bNeedUIMask = needUIMask;
  d_->bCloseAutoByClickMap = bCloseAuto;
  return *this;
}

PanelParam& PanelParam::SetIsBackgroundClickToClose(bool value) {
  d_->IsBackgroundClickToClose = value;
  return *this;
}

void PanelParam::Open(const Values& param) {
  SetOpenParam(param);
  OpenPanelManager::Instance().OpenWindow(*this);
}

void PanelParam::SequentialOpen(const Values& param) {
  SetOpenParam(param);
  OpenPanelManager::Instance().SequentialOpenWindow(*this);
}
