// The base component of every window: wires its close buttons, shows the one shared
// click-blocking mask behind the most recently opened window, keeps the open parameters, and on
// the main screen window turns pointer activity over empty screen space into map events.
// Feature windows derive from it, override the hooks and call the base.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/event_listener.h"
#include "src/core/values.h"
#include "src/ui/window/panel_param.h"

class UIBasePanel : public engine::Component {
 public:
  // The window's close buttons (set on the template).
  std::vector<engine::Ref<engine::ui::EventListener>> CloseListeners;
  std::optional<PanelParam> myPanelParam;
  // Run after every window open (set and cleared by the tutorial).
  static inline std::function<void()> OnOpenedForGuide;

  static constexpr const char* kMaskPath = "Views/UIMask.prefab";
  // The shared mask, once loaded.
  static engine::Object* uiMask();

  virtual void InitPanel();
  virtual void OnOpen(const Values& param);
  virtual void OnCalcDepth(int /*baseDepth*/) {}
  virtual void SetOpenPanelParam(const std::optional<PanelParam>& param);
  virtual void onClose();
  virtual void onCloseComplete() {}
  virtual void Close(engine::Object* obj = nullptr);
  virtual void BeforeClose(std::function<void()> doCloseAction);
  virtual void Locating(int /*itemID*/) {}

  void CalcDepth();
  bool isMainUI() const { return myPanelParam && myPanelParam->isMainPanel(); }
  // One frame later, Close(go).
  void deferClose(engine::Object* go);
  void UpdateUIMaskInfo();

  // The operations CallInterface may reach, by name; a window lists its own in InitPanel.
  using Interface = std::function<void(const Values&)>;
  void RegisterInterface(const std::string& name, Interface op) { interfaces_[name] = std::move(op); }
  // False when the window offers no operation of that name.
  bool CallInterface(const std::string& name, const Values& args);

  // The scrolling panels at these child paths sit at the base depth plus 1, plus 2, ... in order,
  // above the window's own panel (and its mask) wherever the window is stacked.
  void SetScrollPanelDepths(std::initializer_list<const char*> paths, int baseDepth);

  // A child the window cannot work without: a missing one fails the window's set-up, and the
  // window manager then refuses to open it.
  engine::Object* RequireChild(const std::string& path);
  template <class T>
  T* RequireChild(const std::string& path) {
    engine::Object* o = RequireChild(path);
    if (!o) return nullptr;
    T* c = o->GetComponent<T>();
    if (!c) Fail(path + " has no " + std::string(typeid(T).name()));
    return c;
  }
  void Fail(const std::string& reason);
  const std::string& initError() const { return initError_; }

  void OnDestroy() override;
  std::string_view TypeName() const override { return "UIBasePanel"; }

 protected:
  void InitUIMask();

 private:
  void CameraHover(engine::Object* go, bool hover);
  void CameraPress(engine::Object* go, bool press);
  void CameraDrag(engine::Object* go);
  void Unsubscribe();

  std::map<std::string, Interface> interfaces_;
  std::string initError_;
  int hoverId_ = 0, pressId_ = 0, dragId_ = 0;
};
