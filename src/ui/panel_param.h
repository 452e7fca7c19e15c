// Describes one window to open: its template name, open mode, mask and map-tap closing, and the
// arguments its OnOpen receives.
#pragma once

#include <optional>
#include <string>

#include "src/core/values.h"

class PanelParam {
 public:
  enum Mode : int { None = 0, PopUp = 1, Cover = 2 };

  explicit PanelParam(std::string name) : name_(std::move(name)) {}

  PanelParam& SetPanelMode(int mode, bool needUIMask, bool bCloseAutoByClickMap);
  // Stores the arguments (none when empty) and hands the window to the window manager.
  void Open(const Values& args = {});

  const std::string& name() const { return name_; }
  int mode() const { return mode_; }
  bool needUIMask() const { return needUIMask_; }
  bool closeAutoByClickMap() const { return closeAutoByClickMap_; }
  const std::optional<Values>& args() const { return args_; }

 private:
  std::string name_;
  int mode_ = None;
  bool needUIMask_ = false;
  bool closeAutoByClickMap_ = false;
  std::optional<Values> args_;
};
