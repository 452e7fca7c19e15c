// The controller the window manager drives: its hooks run when the window is created, opened and
// closed. LumoUIController, the one every window of the game carries, forwards each hook to the
// window's UIBasePanel (adding a plain one when the template has none) and, when the template
// names a script, to the script's functions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "src/core/script_host.h"
#include "src/core/values.h"
#include "src/ui/window/k_behaviour.h"
#include "src/ui/window/panel_param.h"

class UIBasePanel;

class UIController : public KBehaviour {
 public:
  std::string UITemplateName;
  std::string UIName;

  virtual void OnInit() {}
  // The base runs doOpen at once; a controller may run it later.
  virtual void BeforeOpen(const Values& onOpenArgs, std::function<void()> doOpen);
  virtual void OnOpen(const Values& /*args*/) {}
  virtual void SetOpenPanelParam(const std::optional<PanelParam>& /*param*/) {}
  virtual void CallInterface(const std::string& /*interfaceName*/, const Values& /*args*/) {}
  virtual void OnClose() {}
  virtual void BeforeClose(std::function<void()> doCloseAction);

  // The descendant at the slash path below findTrans (default: this window); none when missing.
  engine::Object* GetControl(const std::string& uri, engine::Transform* findTrans = nullptr) const;
  template <class T>
  T* GetControl(const std::string& uri, engine::Transform* findTrans = nullptr) const {
    engine::Object* o = GetControl(uri, findTrans);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Depth-first search of the descendants by name, children in index order.
  engine::Object* FindGameObject(const std::string& name) const;
  template <class T>
  T* FindControl(const std::string& name) const {
    engine::Object* o = FindGameObject(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  void DestroyGameObjectChildren(engine::Object* go) const;
  void OpenWindow(const std::string& uiName, const Values& args = {}) const;
  // Closes uiName, or this window when empty.
  void CloseWindow(const std::string& uiName = {}) const;

  std::string_view TypeName() const override { return "UIController"; }
};

// A window driven by a script: when it wakes, the script named by luaScriptName (dotted, read
// through the Lua host) runs in a fresh environment holding each of luaFields by its name; after
// it ran, the environment also holds the controller ("luaUIController"), the window object
// ("gameObject") and its transform ("transform"). The script's "Awake", "Start", "Update",
// "OnDestroy", "OnInit", "OnOpen" and "OnClose" run at those hooks, each after the framework's
// own step and before the window base's. Without a script name, or when the script is missing or
// fails, the window runs its framework and window-base parts only.
class LumoUIController : public UIController {
 public:
  std::string luaScriptName;
  std::vector<LuaField> luaFields;
  Values LastOnOpenArgs;  // kept for scripts

  // The window base, added when missing.
  UIBasePanel* Comp();
  bool HasScriptFunction(const char* name) const { return script_.Has(name); }
  void ReloadLua() {}

  void Awake() override;
  void Start() override { script_.Call("Start"); }
  void Update() override { script_.Call("Update"); }
  void OnInit() override;
  void OnOpen(const Values& args) override;
  void SetOpenPanelParam(const std::optional<PanelParam>& param) override;
  // Calls the operation the window base offers under that name; others are logged and dropped.
  void CallInterface(const std::string& interfaceName, const Values& args) override;
  void OnClose() override;
  void BeforeClose(std::function<void()> doCloseAction) override;
  // The framework's destroy notices, then the script's "OnDestroy"; the fields, functions and
  // environment go.
  void OnDestroy() override;

  std::string_view TypeName() const override { return "LumoUIController"; }

 private:
  // A script replacement registered under the window base's type and hook (patch points) runs
  // instead of the hook, with the window's name.
  bool Patched(const char* method);
  engine::Ref<UIBasePanel> comp_;
  ScriptBinding script_;
};
