// The window manager's single instance: windows are opened, queried and closed by name. For now
// it keeps the list of open windows; loading and showing their templates comes with the window
// framework.
#pragma once

#include <string>
#include <vector>

#include "src/core/singleton.h"
#include "src/ui/panel_param.h"

class UIModule : public SingletonProvider<UIModule> {
 public:
  // A new description of the named window; the caller sets its mode and opens it.
  PanelParam GetWindow(const std::string& name) const { return PanelParam(name); }
  bool IsOpen(const std::string& name) const;
  // Closes the named window when it is open; otherwise nothing.
  void CloseWindow(const std::string& name);

  // Called by PanelParam::Open. Opening an open window again replaces its parameters.
  void Open(const PanelParam& param);
  // The open windows, oldest first.
  const std::vector<PanelParam>& openWindows() const { return open_; }

 private:
  std::vector<PanelParam> open_;
};
