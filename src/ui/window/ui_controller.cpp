/*
 * Runs the window hooks: the base controller's default steps and child lookups, and the forwarding
 * of each hook to a script and to the window's UIBasePanel. OnInit, OnOpen and OnClose share one
 * path: the base step, the script function, a check that the controller still exists, then a
 * registered replacement or else the panel's own method. Awake prepares the script environment the
 * later hooks call into, and Comp() supplies the panel.
 */
#include "src/ui/window/ui_controller.h"

#include "engine/core/log.h"
#include "engine/lua/patch_points.h"
#include "src/ui/window/ui_base_panel.h"
#include "src/ui/window/ui_hooks.h"
#include "src/ui/window/ui_module.h"

void UIController::BeforeOpen(const Values&, std::function<void()> doOpen) {
  if (doOpen) doOpen();
}

void UIController::BeforeClose(std::function<void()> doCloseAction) {
  if (doCloseAction) doCloseAction();
}

engine::Object* UIController::GetControl(const std::string& uri, engine::Transform* findTrans) const {
  engine::Transform* from = findTrans ? findTrans : &transform();
  engine::Transform* t = from->Find(uri);
  return t ? &t->object() : nullptr;
}

namespace {
// A child's whole subtree is searched before its next sibling, so with children A (holding X) and
// X the one inside A is returned. The start object itself is not tested, and an object being
// destroyed is skipped with all below it.
engine::Object* FindDepthFirst(const engine::Object& o, const std::string& name) {
  for (auto& child : o.children()) {
    if (child->destroying()) continue;
    if (child->name() == name) return child.get();
    if (engine::Object* found = FindDepthFirst(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

engine::Object* UIController::FindGameObject(const std::string& name) const { return FindDepthFirst(object(), name); }

void UIController::DestroyGameObjectChildren(engine::Object* go) const {
  if (!go) return;
  for (auto& child : go->children()) engine::Destroy(child.get());
}

void UIController::OpenWindow(const std::string& uiName, const Values& args) const {
  UIModule::Instance().OpenWindow(uiName, args);
}

void UIController::CloseWindow(const std::string& uiName) const {
  UIModule::Instance().CloseWindow(uiName.empty() ? UIName : uiName);
}

// True means the replacement has run and the caller must skip the panel's method.
bool LumoUIController::Patched(const char* method) {
  if (engine::lua::PatchPoints::Empty()) return false;
  std::string cls(Comp()->TypeName());
  const engine::lua::Replacement* fn = engine::lua::PatchPoints::Find(cls.c_str(), method, 0);
  if (!fn) return false;
  (*fn)({engine::lua::ToValue(UIName)});
  return true;
}

UIBasePanel* LumoUIController::Comp() {
  // The cached reference turns null when the panel is destroyed; the panel is then looked up or
  // added again.
  if (UIBasePanel* c = comp_.get()) return c;
  UIBasePanel* c = object().GetComponent<UIBasePanel>();
  if (!c) c = object().AddComponent<UIBasePanel>();
  comp_ = engine::Ref<UIBasePanel>(c);
  return c;
}

void LumoUIController::Awake() {
  UIController::Awake();
  if (!script_.Open()) return;  // no script host: a plain window
  for (const auto& f : luaFields) script_.Set(f.name, f.value.get());
  if (luaScriptName.empty()) return;
  script_.Run(luaScriptName, {"Awake", "Start", "Update", "OnDestroy", "OnInit", "OnOpen", "OnClose"});
  script_.Set("luaUIController", this);
  script_.Set("gameObject", &object());
  script_.Set("transform", &transform());
  script_.Call("Awake");
}

void LumoUIController::OnInit() {
  UIController::OnInit();
  // The script function may destroy this window, so the reference is checked before any member is
  // used again.
  engine::Ref<LumoUIController> self(this);
  script_.Call("OnInit");
  if (!self.get() || Patched("InitPanel")) return;
  Comp()->InitPanel();
}

void LumoUIController::OnOpen(const Values& args) {
  UIController::OnOpen(args);
  engine::Ref<LumoUIController> self(this);
  script_.Call("OnOpen");
  if (!self.get()) return;
  UIBasePanel* comp = Comp();
  if (!Patched("OnOpen")) comp->OnOpen(args);
  // Runs even when a replacement took the place of the panel's OnOpen.
  comp->CalcDepth();
  if (UIBasePanel::OnOpenedForGuide) UIBasePanel::OnOpenedForGuide();
  int itemID = UIJumpHooks::GetItemID ? UIJumpHooks::GetItemID() : -1;
  if (itemID > 0) {
    comp->Locating(itemID);
    // Clears the request once used, so that the next opened window does not locate the same item.
    if (UIJumpHooks::SetItemID) UIJumpHooks::SetItemID(-1);
  }
}

void LumoUIController::SetOpenPanelParam(const std::optional<PanelParam>& param) { Comp()->SetOpenPanelParam(param); }

void LumoUIController::CallInterface(const std::string& interfaceName, const Values& args) {
  if (!Comp()->CallInterface(interfaceName, args))
    engine::Log::Warning("UIModule: window " + UIName + " offers no operation \"" + interfaceName + "\"");
}

void LumoUIController::OnClose() {
  UIController::OnClose();
  engine::Ref<LumoUIController> self(this);
  script_.Call("OnClose");
  if (!self.get() || Patched("onClose")) return;
  Comp()->onClose();
}

void LumoUIController::OnDestroy() {
  UIController::OnDestroy();
  // Must come before the fields and the binding are released, while the script can still use them.
  script_.Call("OnDestroy");
  luaFields.clear();
  script_.Release();
}

void LumoUIController::BeforeClose(std::function<void()> doCloseAction) { Comp()->BeforeClose(std::move(doCloseAction)); }
