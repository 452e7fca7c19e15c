/*
 * Fills in a window's open options and hands itself to UIModule; opening without arguments clears
 * any kept earlier.
 */
#include "src/ui/panel_param.h"

#include "src/ui/ui_module.h"

PanelParam& PanelParam::SetPanelMode(int mode, bool needUIMask, bool bCloseAutoByClickMap) {
  mode_ = mode;
  needUIMask_ = needUIMask;
  closeAutoByClickMap_ = bCloseAutoByClickMap;
  return *this;
}

void PanelParam::Open(const Values& args) {
  if (args.empty()) args_.reset();
  else args_ = args;
  UIModule::Instance().Open(*this);
}
