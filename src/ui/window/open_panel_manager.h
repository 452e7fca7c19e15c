// The layering rules: every PanelParam::Open comes here. Two special windows may absorb the
// request; a pop-up closes the auto-closable windows; covers stack 5 deeper each; the window is
// recorded as top and opened. Every close made through UIModule::CloseWindow comes back: the
// record is dropped, the popup queue and the sequential queue advance, the window now on top is
// refreshed (bringing the mask back under it) and the map's multi-touch is re-enabled.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "src/core/singleton.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_module.h"

struct OpenQueue {
  std::deque<PanelParam> qPanels;
  bool isOpen = false;
};

class OpenPanelManager : public SingletonProvider<OpenPanelManager> {
 public:
  // Oldest first; the last is the top window.
  std::vector<PanelParam> m_OpenedPanels;
  OpenQueue openQueue;

  void OpenWindow(const PanelParam& param);
  void SequentialOpenWindow(const PanelParam& param);
  void CloseWindow(const std::string& uiTemplateName, bool onlyRemoveRecord = false);
  // Closes the auto-closable covers; when none (or with ball) the auto-closable pop-ups too.
  void CloseTopWindow(bool ball = false);
  bool ClosePopWindow(PanelMode type);
  bool HavingMask() const;
  bool HavingPopWindow() const;
  bool POPOpen() const;
  int OpenedPanelNum(PanelMode type) const;
  bool isMeOpening(const std::string& panelName) const;
  static bool isIngoringPanel(const CUILoadState* state);
  // The special-window rules; true when the request is consumed.
  bool NeedCloseUI(const PanelParam& param);

  void __AddOpenPanel(const PanelParam& param);
  bool __RemoveOpenPanel(const std::string& uiTemplateName);
  void __OpenWindowForRefresh(const PanelParam& param);
};
