// The window manager. Every window is addressed by its name (WindowName), which is also its
// template name and registry key. The first request for a window loads its template through the
// bridge, creates the object hidden under the UI root and runs the controller's hooks; opening
// shows it, closing hides it (dynamic copies are destroyed). Names outside the window-name table
// are refused with a log line.
//
// Feature code opens through GetWindow(name).SetPanelMode(...).Open(args), which applies the
// layering rules of the open-panel manager and then calls OnOpen here; it closes through
// CloseWindow(name), which runs the close hooks and then tells the open-panel manager.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/callbacks.h"
#include "src/core/singleton.h"
#include "src/core/values.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_bridge.h"
#include "src/ui/window/ui_controller.h"

using UICallback = std::function<void(UIController*, const Values&)>;

// The manager's record of one registered window.
struct CUILoadState {
  std::string TemplateName;
  std::string InstanceName;
  engine::Ref<UIController> UIWindow;
  bool IsLoading = true;
  bool IsStaticUI = true;
  bool OpenWhenFinish = false;
  std::optional<Values> OpenArgs;
  std::optional<PanelParam> PanelParams;
  std::deque<std::pair<UICallback, Values>> CallbacksWhenFinish;
  // The template the object was made from (dynamic copies are made from it again).
  engine::assets::TemplatePtr Template;

  // The object exists and is active, or it is loading to open.
  bool isOpening() const;
  // Now when loaded, else queued until the window exists.
  void DoCallback(const UICallback& callback, const Values& args);
};
using UIStatePtr = std::shared_ptr<CUILoadState>;

class UIModule : public SingletonProvider<UIModule> {
 public:
  UIModule();

  // Chooses the bridge from the settings and finds the UI root. Until it runs, the game's own
  // bridge (PanelkitSLuaBridge) serves and the root is looked up on first use.
  void Init();
  IUIBridge& UiBridge();
  engine::Transform* parent();

  // New open parameters for the name; nothing is registered.
  PanelParam GetWindow(const std::string& uiTemplateName) const { return PanelParam(uiTemplateName); }
  // The registered state, or a new one loading hidden; none for a name outside the table or a
  // template that failed to load.
  UIStatePtr GetLoadState(const std::string& uiTemplateName);
  UIStatePtr OpenWindow(const std::string& uiTemplateName, const Values& args = {});
  void OnOpen(const UIStatePtr& uiState, const std::optional<Values>& args);
  // The close hooks, then the open-panel manager's bookkeeping.
  void CloseWindow(const std::string& name);
  // The close hooks only; with isOpenPrev the window closed before reopens.
  void CloseWindow(const std::string& name, bool isOpenPrev);
  void ToggleWindow(const std::string& name, const Values& args = {});
  bool IsOpen(const std::string& name) const;
  bool IsLoad(const std::string& name) const { return _GetUIState(name) != nullptr; }
  UIController* GetUIBase(const std::string& name) const;
  UIStatePtr _GetUIState(const std::string& name) const;
  // Reaches an operation the window offers by name (UIBasePanel::RegisterInterface); dropped
  // while the window is loading or unregistered.
  void CallInterface(const std::string& uiTemplateName, const std::string& interfaceName, const Values& args = {});
  void CallUI(const std::string& uiTemplateName, const UICallback& callback, const Values& args = {});
  void CallDynamicUI(const std::string& uiName, const UICallback& callback, const Values& args = {});
  // A second, independently named copy of a window.
  UIStatePtr OpenDynamicWindow(const std::string& templateName, const std::string& instanceName, const Values& args = {});
  // Re-creates a loaded window from its template; false when it is not loaded.
  bool ReloadWindow(const std::string& windowTemplateName, std::function<void()> callback = {});
  void DestroyWindow(const std::string& uiTemplateName);
  void DestroyAllWindows();
  void CloseAllWindows() { CloseAll(true); }
  void CloseAllWindows(bool isCloseMainUI) { CloseAll(isCloseMainUI); }
  int LoadingUICount() const { return loadingUICount_; }
  const std::string& lastWindowsName() const { return lastWindowsName_; }
  // True while CloseAllWindows runs: a window closed by it must not open another one.
  bool closingAll() const { return closingAll_; }

  // Registered windows in registration order.
  const std::vector<std::pair<std::string, UIStatePtr>>& UIWindows() const { return windows_; }
  // The open records of the open-panel manager, oldest first.
  const std::vector<PanelParam>& openWindows() const;
  // One line per open window, top first: "name mode depth".
  std::string DescribeOpenWindows() const;

  static inline engine::ui::Callbacks<UIController*> OnInitEvent, OnOpenEvent, OnCloseEvent;
  // The cache of window templates preloaded at start-up (UIManager.GetUIPanel), installed by the
  // program: true with the template when the name was preloaded. A hit with a template skips the
  // bridge, so the window is made within the same call.
  static inline std::function<bool(const std::string& templateName, engine::assets::TemplatePtr& asset)> PreloadedUI;

 private:
  UIStatePtr LoadWindow(const std::string& name, bool openWhenFinish, const std::optional<Values>& args);
  void LoadUIAssetBundle(const UIStatePtr& state, std::function<void()> callback);
  void FinishLoad(const UIStatePtr& state, const std::shared_ptr<UILoadRequest>& request, std::function<void()> callback);
  // False when the window refused its set-up (it is then forgotten).
  bool InitWindow(const UIStatePtr& state, UIController* ui, bool open, const std::optional<Values>& args);
  void DropFailed(const UIStatePtr& state, const std::string& why);
  void CloseWindowManager(const std::string& name, bool isOpenPrev);
  void CloseAll(bool isCloseMainUI);
  void Unregister(const UIStatePtr& state);
  void OnDynamicWindowCallback(UIController* templateUi, const Values& args);

  std::vector<std::pair<std::string, UIStatePtr>> windows_;
  std::unique_ptr<IUIBridge> bridge_;
  engine::Ref<engine::Object> parent_;
  bool parentLooked_ = false;
  std::string lastWindowsName_;
  bool closingAll_ = false;
  int loadingUICount_ = 0;
};
