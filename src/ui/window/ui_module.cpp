/*
 * Keeps the registry of windows and takes each from its first request through loading, opening and
 * closing to removal. A request adds a state to windows_, LoadUIAssetBundle gets the template,
 * FinishLoad builds the object and its controller, and InitWindow runs OnInit, opens the window if
 * asked and runs queued callbacks. While a state is loading, open and close requests only change
 * its fields, which are read when the load ends. Hooks can destroy windows, so the steps hold
 * shared states and engine references and check them again after such calls.
 */
#include "src/ui/window/ui_module.h"

#include <algorithm>
#include <sstream>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "src/config/app_engine.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/open_panel_manager.h"
#include "src/ui/window/ui_base_panel.h"
#include "src/ui/window/window_name.h"

namespace {
// These members are static and belong to no UIModule instance, so they are emptied by a reset hook
// of their own.
const bool kUiModuleHooked = [] {
  engine::AddResetHook([] {
    UIModule::OnInitEvent.Clear();
    UIModule::OnOpenEvent.Clear();
    UIModule::OnCloseEvent.Clear();
    UIModule::PreloadedUI = nullptr;
  });
  return true;
}();

const char* ModeName(PanelMode m) {
  switch (m) {
    case PanelMode::None: return "None";
    case PanelMode::PopUp: return "PopUp";
    case PanelMode::Cover: return "Cover";
  }
  return "?";
}
}  // namespace

bool CUILoadState::isOpening() const {
  // An existing object decides by its own active flag; the loading flags count only while there is
  // none.
  if (UIController* c = UIWindow.get()) return c->object().activeSelf();
  return IsLoading && OpenWhenFinish;
}

void CUILoadState::DoCallback(const UICallback& callback, const Values& args) {
  if (!IsLoading) {
    if (callback) callback(UIWindow.get(), args);
    return;
  }
  // The callback and a copy of its arguments wait here until InitWindow runs them. If the load
  // fails, DropFailed clears the queue and they are not called.
  CallbacksWhenFinish.emplace_back(callback, args);
}

UIModule::UIModule() : bridge_(std::make_unique<PanelkitSLuaBridge>()) {}

void UIModule::Init() {
  bridge_ = MakeUIBridge(KavelEngine::AppEngine::GetConfig("KavelEngine.UI", "UIModuleBridge"));
  bridge_->InitBridge();
  parentLooked_ = false;
  parent();
}

IUIBridge& UIModule::UiBridge() { return *bridge_; }

// As long as no root has been found, each call searches again. Only a root tagged "GuiRoot" is
// accepted; with none, the result is null and windows are created without a parent.
engine::Transform* UIModule::parent() {
  if (!parent_.get() && !parentLooked_) {
    parentLooked_ = true;
    engine::Object* root = engine::ui::Root::FindRootObject();
    if (root && root->CompareTag("GuiRoot")) parent_ = engine::Ref<engine::Object>(root);
  }
  if (engine::Object* p = parent_.get()) return &p->transform();
  parentLooked_ = false;  // a root made later (or after a scene load) is found then
  return nullptr;
}

// The key is the instance name, which equals the template name except for dynamic copies. The
// returned shared pointer keeps the state alive even if the window is unregistered meanwhile.
UIStatePtr UIModule::_GetUIState(const std::string& name) const {
  for (auto& [key, state] : windows_)
    if (key == name) return state;
  return nullptr;
}

UIStatePtr UIModule::GetLoadState(const std::string& uiTemplateName) {
  if (UIStatePtr s = _GetUIState(uiTemplateName)) return s;
  return LoadWindow(uiTemplateName, false, std::nullopt);
}

UIStatePtr UIModule::OpenWindow(const std::string& uiTemplateName, const Values& args) {
  if (UIStatePtr s = _GetUIState(uiTemplateName)) {
    OnOpen(s, args);
    return s;
  }
  return LoadWindow(uiTemplateName, true, args);
}

UIStatePtr UIModule::LoadWindow(const std::string& name, bool openWhenFinish, const std::optional<Values>& args) {
  if (!WindowName::IsKnown(name)) {
    engine::Log::Error("UIModule: unknown window \"" + name + "\"");
    return nullptr;
  }
  auto state = std::make_shared<CUILoadState>();
  state->TemplateName = name;
  state->InstanceName = name;
  state->IsStaticUI = true;
  state->OpenArgs = args;
  state->OpenWhenFinish = openWhenFinish;
  // Registered before loading, so that hooks run by a load that completes at once see the window.
  windows_.emplace_back(name, state);
  LoadUIAssetBundle(state, {});
  // A load that completes at once may already have failed and unregistered the state, in which
  // case the caller gets null.
  return _GetUIState(name) == state ? state : nullptr;
}

void UIModule::LoadUIAssetBundle(const UIStatePtr& state, std::function<void()> callback) {
  // FinishLoad lowers this count again, so each load has to reach it exactly once, whether from
  // the preloaded template or through the bridge's done call.
  ++loadingUICount_;
  auto request = std::make_shared<UILoadRequest>();
  if (engine::assets::TemplatePtr cached; PreloadedUI && PreloadedUI(state->TemplateName, cached) && cached) {
    request->Asset = cached;
    FinishLoad(state, request, std::move(callback));
    return;
  }
  // The request and the state are captured as shared pointers because done may run on a later
  // frame, after this call has returned.
  bridge_->LoadUIAsset(*state, request, [this, state, request, callback = std::move(callback)]() mutable {
    FinishLoad(state, request, std::move(callback));
  });
}

void UIModule::DropFailed(const UIStatePtr& state, const std::string& why) {
  engine::Log::Error("UIModule: window " + state->InstanceName + ": " + why);
  // Read before the reference is cleared, because the last step depends on it.
  bool wasLoaded = state->UIWindow.get() != nullptr;
  if (UIController* c = state->UIWindow.get()) engine::Destroy(&c->object());
  state->UIWindow = nullptr;
  state->IsLoading = false;
  state->OpenWhenFinish = false;
  state->CallbacksWhenFinish.clear();
  Unregister(state);
  // A failed window leaves no open record behind.
  if (!wasLoaded) OpenPanelManager::Instance().CloseWindow(state->InstanceName, true);
}

void UIModule::FinishLoad(const UIStatePtr& state, const std::shared_ptr<UILoadRequest>& request,
                          std::function<void()> callback) {
  --loadingUICount_;
  // Compares the state and not just the name: the name may have been registered again meanwhile,
  // and this result belongs to the earlier state.
  if (_GetUIState(state->InstanceName) != state) return;  // forgotten while loading
  if (!request->Asset) {
    DropFailed(state, request->error.empty() ? "template not loaded" : request->error);
    return;
  }
  engine::Transform* root = parent();
  auto made = engine::assets::Instantiate(*request->Asset, root ? &root->object() : nullptr, UiComponentRegistry(),
                                          UIAssets::NestedSource());
  if (!made) {
    DropFailed(state, made.error());
    return;
  }
  engine::Object* obj = *made;
  if (root) obj->SetLayer(root->object().layer());
  // Kept hidden through set-up; OnOpen is the step that activates it.
  obj->SetActive(false);
  obj->SetName(state->TemplateName);
  UIController* ui = bridge_->CreateUIController(obj, state->TemplateName);
  if (!ui) {
    engine::Destroy(obj);
    DropFailed(state, "no controller for template " + state->TemplateName);
    return;
  }
  // Empty on a first load. On a reload this is the previous object, which goes only once the new
  // one has its controller.
  if (UIController* old = state->UIWindow.get()) engine::Destroy(&old->object());
  state->Template = request->Asset;
  state->UIWindow = engine::Ref<UIController>(ui);
  ui->UITemplateName = state->TemplateName;
  ui->UIName = state->TemplateName;
  bridge_->UIObjectFilter(ui, obj);
  // Must be cleared before InitWindow: while it is set, OnOpen only notes the request and returns
  // without showing the window.
  state->IsLoading = false;
  if (!InitWindow(state, ui, state->OpenWhenFinish, state->OpenArgs)) return;
  if (callback) callback();
}

bool UIModule::InitWindow(const UIStatePtr& state, UIController* ui, bool open, const std::optional<Values>& args) {
  // OnInit and the handlers of OnInitEvent may destroy the window, so the hidden branch below asks
  // this reference before touching the object.
  engine::Ref<UIController> keep(ui);
  ui->OnInit();
  auto* lumo = dynamic_cast<LumoUIController*>(ui);
  // A panel reports a refused set-up through initError; the window is then destroyed and forgotten
  // before OnInitEvent or any queued callback sees it.
  if (lumo && !lumo->Comp()->initError().empty()) {
    DropFailed(state, lumo->Comp()->initError());
    return false;
  }
  OnInitEvent(ui);
  auto runQueued = [&] {
    while (!state->CallbacksWhenFinish.empty()) {
      // Each entry is moved out and removed before it runs, so a callback that changes the queue
      // cannot disturb the entry being run. Callbacks run in the order they were queued.
      auto [cb, cbArgs] = std::move(state->CallbacksWhenFinish.front());
      state->CallbacksWhenFinish.pop_front();
      if (cb) cb(state->UIWindow.get(), cbArgs);
    }
  };
  if (open) {
    OnOpen(state, args);
    runQueued();
  } else if (state->IsStaticUI) {
    if (UIController* c = keep.get()) c->object().SetActive(false);
    runQueued();
  } else {
    CloseWindow(ui->UIName);
  }
  return true;
}

// Opens a loaded window, or notes the wish for one still loading, where the latest arguments
// replace earlier ones. For a loaded window the controller's BeforeOpen decides when the actual
// showing runs.
void UIModule::OnOpen(const UIStatePtr& uiState, const std::optional<Values>& args) {
  if (!uiState) return;
  if (uiState->IsLoading) {
    uiState->OpenWhenFinish = true;
    uiState->OpenArgs = args;
    return;
  }
  UIController* ui = uiState->UIWindow.get();
  if (!ui) return;
  engine::Object& obj = ui->object();
  bool wasActive = obj.activeInHierarchy();
  // False only for a window that is already active and whose parameters say DontOpenWhenOpened. It
  // is then still moved to its depth, raised and given its parameters, but OnClose, OnOpen and
  // OnOpenEvent are skipped.
  bool runHook = uiState->PanelParams ? !(wasActive && uiState->PanelParams->DontOpenWhenOpened()) : true;
  // A window opened again while active gets its OnClose first, so that each OnOpen starts from a
  // closed window.
  if (runHook && obj.activeSelf()) ui->OnClose();
  Values openArgs = args.value_or(Values{});
  engine::Ref<UIController> ref(ui);
  // The action may run later, so it owns copies of the state and the arguments and holds the
  // controller by a reference it checks first.
  ui->BeforeOpen(openArgs, [uiState, ref, runHook, openArgs] {
    UIController* c = ref.get();
    if (!c) return;
    engine::Object& o = c->object();
    if (auto* panel = o.GetComponent<engine::ui::Panel>())
      if (uiState->PanelParams && uiState->PanelParams->panelDepth() != panel->depth()) {
        // The window's own panels move with it, keeping their places above its root: left at
        // their template depths they would draw over a window opened above this one.
        const int shift = uiState->PanelParams->panelDepth() - panel->depth();
        // With the root panel at 10, a child at 12 and a requested depth of 30, shift is 20: the
        // child moves to 32 and the root is then set to 30.
        for (auto* child : o.GetComponentsInChildren<engine::ui::Panel>(true))
          if (child != panel) child->SetDepth(child->depth() + shift);
        panel->SetDepth(uiState->PanelParams->panelDepth());
      }
    // The object is active and the last sibling before OnOpen runs, so the hook works on a visible
    // window that is already in its final place among its siblings.
    o.SetActive(true);
    o.transform().SetAsLastSibling();
    if (runHook) c->OnOpen(openArgs);
    // OnOpen may have destroyed the window, hence the check here and again before the event.
    if (ref.get()) c->SetOpenPanelParam(uiState->PanelParams);
    if (runHook && ref.get()) OnOpenEvent(c);
  });
}

void UIModule::CloseWindow(const std::string& name) {
  UIStatePtr state = _GetUIState(name);
  // A loading window passes this test so that its pending open can be cancelled; a loaded but
  // hidden one only gets the log line.
  if (!state || (!state->IsLoading && !IsOpen(name))) {
    engine::Log::Info("UIModule: close of \"" + name + "\", which is not open");
    return;
  }
  CloseWindowManager(name, false);
  OpenPanelManager::Instance().CloseWindow(name, false);
}

void UIModule::CloseWindow(const std::string& name, bool isOpenPrev) { CloseWindowManager(name, isOpenPrev); }

// Does not test whether the window is open: a loaded, hidden window gets its close hooks too.
void UIModule::CloseWindowManager(const std::string& name, bool isOpenPrev) {
  UIStatePtr state = _GetUIState(name);
  if (!state) return;
  if (state->IsLoading) {
    // Cancels the pending open only; the load itself goes on.
    state->OpenWhenFinish = false;
    return;
  }
  UIController* ui = state->UIWindow.get();
  if (!ui) return;
  engine::Ref<UIController> ref(ui);
  // The controller may delay this action, for instance until a closing step has ended, so the
  // window stays visible and active until it runs.
  ui->BeforeClose([this, state, ref, name, isOpenPrev] {
    UIController* c = ref.get();
    if (!c) return;
    c->OnClose();
    if (!ref.get()) return;
    c->object().SetActive(false);
    OnCloseEvent(c);
    // Comes after OnCloseEvent, so that handlers still receive the controller of a dynamic copy.
    if (!state->IsStaticUI) DestroyWindow(name);
    // Reopens the earlier window before this one is recorded. If A was closed last and B now
    // closes with isOpenPrev, A opens and lastWindowsName_ becomes B.
    if (isOpenPrev && !lastWindowsName_.empty()) OpenWindow(lastWindowsName_);
    lastWindowsName_ = name;
  });
}

void UIModule::ToggleWindow(const std::string& name, const Values& args) {
  // A window that is still loading for the first time does not count as open, so toggling it asks
  // for it to open.
  if (IsOpen(name)) CloseWindow(name);
  else OpenWindow(name, args);
}

bool UIModule::IsOpen(const std::string& name) const {
  UIStatePtr s = _GetUIState(name);
  UIController* c = s ? s->UIWindow.get() : nullptr;
  return c && c->object().activeSelf();
}

UIController* UIModule::GetUIBase(const std::string& name) const {
  UIStatePtr s = _GetUIState(name);
  return s ? s->UIWindow.get() : nullptr;
}

void UIModule::CallInterface(const std::string& uiTemplateName, const std::string& interfaceName, const Values& args) {
  UIStatePtr s = _GetUIState(uiTemplateName);
  UIController* c = s && !s->IsLoading ? s->UIWindow.get() : nullptr;
  if (!c) {
    engine::Log::Warning("UIModule: call of \"" + interfaceName + "\" on " + uiTemplateName + ", which is not loaded");
    return;
  }
  c->CallInterface(interfaceName, args);
}

// Loads the window hidden when it is not registered, then runs or queues the callback. For an
// unknown name or a load that failed at once, the callback is not called.
void UIModule::CallUI(const std::string& uiTemplateName, const UICallback& callback, const Values& args) {
  UIStatePtr s = _GetUIState(uiTemplateName);
  if (!s) s = LoadWindow(uiTemplateName, false, std::nullopt);
  if (s) s->DoCallback(callback, args);
}

// Does not start a load: for an unregistered name the callback is dropped silently.
void UIModule::CallDynamicUI(const std::string& uiName, const UICallback& callback, const Values& args) {
  if (UIStatePtr s = _GetUIState(uiName)) s->DoCallback(callback, args);
}

// The copy needs its template window first, so its state is registered as loading and the copying
// is handed to CallUI as a callback, which waits for that window if necessary. An instance name
// already registered is simply opened again.
UIStatePtr UIModule::OpenDynamicWindow(const std::string& templateName, const std::string& instanceName,
                                       const Values& args) {
  if (UIStatePtr s = _GetUIState(instanceName)) {
    OnOpen(s, args);
    return s;
  }
  if (!WindowName::IsKnown(templateName)) {
    engine::Log::Error("UIModule: unknown window \"" + templateName + "\"");
    return nullptr;
  }
  auto state = std::make_shared<CUILoadState>();
  state->TemplateName = templateName;
  state->InstanceName = instanceName;
  state->IsStaticUI = false;
  state->OpenWhenFinish = true;
  windows_.emplace_back(instanceName, state);
  // The two names travel in front of the caller's arguments: for template "T", instance "T2" and
  // the argument 5 the list is "T", "T2", 5.
  Values cbArgs{templateName, instanceName};
  cbArgs.insert(cbArgs.end(), args.begin(), args.end());
  CallUI(templateName, [this](UIController* ui, const Values& a) { OnDynamicWindowCallback(ui, a); }, cbArgs);
  // Null when the copy was attempted within this call and failed.
  return _GetUIState(instanceName);
}

void UIModule::OnDynamicWindowCallback(UIController* templateUi, const Values& args) {
  // The first two values must be strings, as OpenDynamicWindow puts them; a shorter list or
  // another type throws.
  const std::string& templateName = std::any_cast<const std::string&>(args.at(0));
  const std::string& instanceName = std::any_cast<const std::string&>(args.at(1));
  UIStatePtr state = _GetUIState(instanceName);
  UIStatePtr templ = _GetUIState(templateName);
  if (!state || !templ || !templ->Template || !templateUi) {
    if (state) DropFailed(state, "template window " + templateName + " is not loaded");
    return;
  }
  // The copy is made from the template window's template, beside the template window.
  engine::Transform* where = templateUi->transform().parent();
  auto made = engine::assets::Instantiate(*templ->Template, where ? &where->object() : nullptr, UiComponentRegistry(),
                                          UIAssets::NestedSource());
  if (!made) {
    DropFailed(state, made.error());
    return;
  }
  engine::Object* copy = *made;
  copy->SetActive(false);
  copy->SetName(instanceName);
  UIController* ui = bridge_->CreateUIController(copy, templateName);
  if (!ui) {
    engine::Destroy(copy);
    DropFailed(state, "no controller for template " + templateName);
    return;
  }
  bridge_->UIObjectFilter(templateUi, copy);
  state->IsLoading = false;
  state->Template = templ->Template;
  ui->UITemplateName = templateName;
  // Holds the instance name, so that CloseWindow without a name, called on the copy, closes the
  // copy and not its template window.
  ui->UIName = instanceName;
  state->UIWindow = engine::Ref<UIController>(ui);
  // Drops the two leading names: "T", "T2", 5 leaves 5 for the window's OnOpen. When nothing is
  // left, no arguments are passed, which OnOpen treats as an empty list.
  Values rest(args.begin() + 2, args.end());
  InitWindow(state, ui, state->OpenWhenFinish, rest.empty() ? std::nullopt : std::optional<Values>(rest));
}

// The present object stays in use until the new one is ready. True says only that a load was
// started; the callback runs only if the new window was set up.
bool UIModule::ReloadWindow(const std::string& windowTemplateName, std::function<void()> callback) {
  UIStatePtr s = _GetUIState(windowTemplateName);
  if (!s || !s->UIWindow.get()) return false;
  LoadUIAssetBundle(s, std::move(callback));
  return true;
}

// Removes the object and its registration without calling the close hooks. A window that has no
// object yet is left alone, so its load goes on.
void UIModule::DestroyWindow(const std::string& uiTemplateName) {
  UIStatePtr s = _GetUIState(uiTemplateName);
  if (!s || !s->UIWindow.get()) return;
  engine::Destroy(&s->UIWindow->object());
  s->UIWindow = nullptr;
  Unregister(s);
}

void UIModule::DestroyAllWindows() {
  // Names are copied first because DestroyWindow erases entries from windows_.
  std::vector<std::string> names;
  for (auto& [key, s] : windows_) names.push_back(key);
  for (auto& n : names) DestroyWindow(n);
}

void UIModule::CloseAll(bool isCloseMainUI) {
  // Collected before closing, since close hooks may open windows and dynamic copies are erased
  // from windows_ as they close. The windows are then closed in reverse order of registration.
  std::vector<std::string> names;
  for (auto& [key, s] : windows_)
    if (IsOpen(key) && (isCloseMainUI || key != WindowName::sMainPanel)) names.push_back(key);
  // A close hook may start another CloseAll; only the outermost call clears the flag, so it stays
  // set until the whole run has ended.
  const bool outer = !closingAll_;
  closingAll_ = true;
  for (auto it = names.rbegin(); it != names.rend(); ++it) CloseWindow(*it);
  if (outer) closingAll_ = false;
}

void UIModule::Unregister(const UIStatePtr& state) {
  // Matches the state and not the name, so a newer state under the same name stays registered.
  std::erase_if(windows_, [&](const auto& e) { return e.second == state; });
}

const std::vector<PanelParam>& UIModule::openWindows() const { return OpenPanelManager::Instance().m_OpenedPanels; }

std::string UIModule::DescribeOpenWindows() const {
  std::ostringstream out;
  std::vector<std::pair<std::string, UIStatePtr>> open;
  for (auto& e : windows_)
    if (IsOpen(e.first)) open.push_back(e);
  // Top first: the later sibling is drawn above.
  std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) {
    // A window at sibling index 5 is listed before one at index 3.
    return a.second->UIWindow->transform().GetSiblingIndex() > b.second->UIWindow->transform().GetSiblingIndex();
  });
  for (auto& [name, s] : open) {
    // A window without open parameters shows "-" for its mode, and one without a panel shows "-"
    // for its depth.
    auto* panel = s->UIWindow->object().GetComponent<engine::ui::Panel>();
    out << name << " " << (s->PanelParams ? ModeName(s->PanelParams->openMode()) : "-") << " "
        << (panel ? std::to_string(panel->depth()) : std::string("-")) << "\n";
  }
  return out.str();
}
