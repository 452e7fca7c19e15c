// Open parameters: which window, its open arguments, and how it is layered (mode, depth, mask,
// closing by a map click or a mask click). Copies share one set of values, as the window
// manager, the open records and the caller all hold the same parameters: a refresh open that
// sets DontOpenWhenOpened is seen by every holder.
//
//   UIModule::Instance().GetWindow(WindowName::MailPanel).SetPanelMode(PanelMode::Cover).Open({id});
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "src/core/values.h"

enum class PanelMode : int { None = 0, PopUp = 1, Cover = 2 };

struct PanelDepth {
  static constexpr int Main_UI = -15;
  static constexpr int Popup_UI = 0;
  static constexpr int Cover_UI = 20;
  static constexpr int Interval = 5;
};

class PanelParam {
 public:
  // Kept for callers that name modes as PanelParam::Cover.
  enum Mode : int { None = 0, PopUp = 1, Cover = 2 };

  explicit PanelParam(std::string spanelName);

  PanelParam& SetPanelMode(PanelMode mode, bool needUIMask = true, bool bCloseAuto = true);
  PanelParam& SetPanelMode(int mode, bool needUIMask = true, bool bCloseAuto = true) {
    return SetPanelMode(static_cast<PanelMode>(mode), needUIMask, bCloseAuto);
  }
  PanelParam& SetIsBackgroundClickToClose(bool value);
  // Stores the arguments (none when empty) and hands the window to the open-panel manager.
  void Open(const Values& param = {});
  // The same, opened after the windows queued before it have closed.
  void SequentialOpen(const Values& param = {});

  const std::string& panelName() const { return d_->panelName; }
  const std::optional<Values>& openParam() const { return d_->openParam; }
  PanelMode openMode() const { return d_->openMode; }
  int panelDepth() const { return d_->panelDepth; }
  bool bNeedUIMask() const { return d_->bNeedUIMask; }
  bool bCloseAutoByClickMap() const { return d_->bCloseAutoByClickMap; }
  bool isMainPanel() const { return d_->isMainPanel; }
  bool IsBackgroundClickToClose() const { return d_->IsBackgroundClickToClose; }
  bool DontOpenWhenOpened() const { return d_->DontOpenWhenOpened; }

  void SetOpenParam(const Values& v) { d_->openParam = v.empty() ? std::nullopt : std::optional<Values>(v); }
  void SetOpenMode(PanelMode m) { d_->openMode = m; }
  void SetPanelDepth(int depth) { d_->panelDepth = depth; }
  void SetNeedUIMask(bool v) { d_->bNeedUIMask = v; }
  void SetCloseAutoByClickMap(bool v) { d_->bCloseAutoByClickMap = v; }
  void SetIsMainPanel(bool v) { d_->isMainPanel = v; }
  void SetDontOpenWhenOpened(bool v) { d_->DontOpenWhenOpened = v; }

  // Short names used by the earlier callers.
  const std::string& name() const { return panelName(); }
  int mode() const { return static_cast<int>(openMode()); }
  bool needUIMask() const { return bNeedUIMask(); }
  bool closeAutoByClickMap() const { return bCloseAutoByClickMap(); }
  const std::optional<Values>& args() const { return openParam(); }

  // The same parameters (not merely equal values).
  bool SameAs(const PanelParam& other) const { return d_ == other.d_; }

 private:
  struct Data {
    std::string panelName;
    std::optional<Values> openParam;
    PanelMode openMode = PanelMode::PopUp;
    int panelDepth = 0;
    bool bNeedUIMask = true;
    bool bCloseAutoByClickMap = true;
    bool isMainPanel = false;
    bool IsBackgroundClickToClose = true;
    bool DontOpenWhenOpened = false;
  };
  std::shared_ptr<Data> d_;
};
