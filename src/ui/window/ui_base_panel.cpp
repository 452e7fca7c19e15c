/*
 * Connects a window to its close buttons, the shared mask and the pointer events. InitPanel wires
 * the buttons and fetches the mask; SetOpenPanelParam then stores the parameters, moves the mask
 * under this window and, for the main panel, subscribes to the camera events. Button clicks pass
 * through deferClose and reach Close a frame later, while mask clicks call Close directly; Close
 * hands the window's name to UIModule. Callbacks that may outlive the window hold a Ref and check
 * it, but the camera handlers hold a plain pointer and depend on OnDestroy to remove them.
 */
#include "src/ui/window/ui_base_panel.h"

#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/sprite.h"
#include "src/core/defer.h"
#include "src/core/messenger.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/open_panel_manager.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_hooks.h"
#include "src/ui/window/ui_module.h"

namespace {
// A Ref, because the mask is a child of the current window and may be destroyed with it. It then
// reads as null, and InitUIMask loads a new one.
engine::Ref<engine::Object>& SharedMask() {
  static engine::Ref<engine::Object> mask;
  return mask;
}
const bool kBasePanelHooked = [] {
  engine::AddResetHook([] {
    SharedMask() = nullptr;
    UIBasePanel::OnOpenedForGuide = nullptr;
  });
  return true;
}();
}  // namespace

engine::Object* UIBasePanel::uiMask() { return SharedMask().get(); }

void UIBasePanel::InitPanel() {
  for (auto& listener : CloseListeners) {
    engine::ui::EventListener* l = listener.get();
    if (!l) continue;
    engine::Ref<UIBasePanel> self(this);
    l->onClick.Add([self](engine::Object* go) {
      if (UIBasePanel* p = self.get()) p->deferClose(go);
    });
  }
  InitUIMask();
}

void UIBasePanel::OnOpen(const Values&) { UIMapHooks::CallMultiTouchDisable(); }

void UIBasePanel::SetScrollPanelDepths(std::initializer_list<const char*> paths, int baseDepth) {
  // This includes the -1 that CalcDepth passes when the window has no panel of its own.
  if (baseDepth < 0) return;
  auto* own = object().GetComponent<engine::ui::Panel>();
  const int order = own ? own->sortingOrder : 0;
  int depth = baseDepth;
  for (const char* path : paths)
    if (engine::Object* o = object().Find(path))
      if (auto* panel = o->GetComponent<engine::ui::Panel>()) {
        // A missing path or panel uses up no depth: with base 10 and the second of three paths
        // missing, the first gets 11 and the third 12.
        panel->SetDepth(++depth);
        panel->sortingOrder = order;
      }
}

void UIBasePanel::CalcDepth() {
  engine::ui::Panel* panel = object().GetComponent<engine::ui::Panel>();
  OnCalcDepth(panel ? panel->depth() : -1);
}

void UIBasePanel::SetOpenPanelParam(const std::optional<PanelParam>& param) {
  // Stored before the mask calls below, which read it.
  myPanelParam = param;
  if (!param) return;
  // An existing mask is moved here even if this window wants none, and UpdateUIMaskInfo then hides
  // it.
  if (uiMask()) UpdateUIMaskInfo();
  else if (param->bNeedUIMask()) InitUIMask();
  if (param->isMainPanel()) {
    // Drops the earlier subscriptions, so opening the main panel again does not handle each event
    // twice.
    Unsubscribe();
    using engine::ui::Camera;
    // These handlers capture this without a Ref, so a derived class that overrides OnDestroy must
    // call the base.
    hoverId_ = Camera::onHover.Add([this](engine::Object* go, bool v) { CameraHover(go, v); });
    pressId_ = Camera::onPress.Add([this](engine::Object* go, bool v) { CameraPress(go, v); });
    dragId_ = Camera::onDragStart.Add([this](engine::Object* go) { CameraDrag(go); });
  }
}

void UIBasePanel::onClose() {
  UITipHelper::Instance().HideTip(&object(), true, false);
  onCloseComplete();
}

void UIBasePanel::Close(engine::Object*) {
  if (!myPanelParam) return;
  UIModule::Instance().CloseWindow(myPanelParam->panelName());
}

void UIBasePanel::BeforeClose(std::function<void()> doCloseAction) {
  if (doCloseAction) doCloseAction();
}

void UIBasePanel::deferClose(engine::Object* go) {
  // Both may be destroyed during the wait: without the window nothing happens, and without the
  // pressed object Close gets null.
  engine::Ref<UIBasePanel> self(this);
  engine::Ref<engine::Object> target(go);
  Defer::Frames(1, [self, target] {
    if (UIBasePanel* p = self.get()) p->Close(target.get());
  });
}

bool UIBasePanel::CallInterface(const std::string& name, const Values& args) {
  auto it = interfaces_.find(name);
  if (it == interfaces_.end()) return false;
  Interface op = it->second;  // the operation may replace the table
  op(args);
  return true;
}

engine::Object* UIBasePanel::RequireChild(const std::string& path) {
  engine::Transform* t = transform().Find(path);
  if (!t) {
    Fail("missing child \"" + path + "\"");
    return nullptr;
  }
  return &t->object();
}

void UIBasePanel::Fail(const std::string& reason) {
  // Keeps the first reason, so failures that follow from it do not hide the cause.
  if (initError_.empty()) initError_ = reason;
}

void UIBasePanel::InitUIMask() {
  if (uiMask()) {
    UpdateUIMaskInfo();
    return;
  }
  engine::Ref<UIBasePanel> self(this);
  // The load may finish after this window is gone. The mask is still stored for the next window,
  // and only the placing is skipped.
  UIAssets::Load(std::string(kMaskPath) + UIAssets::BundleExt(), [self](UITemplateResult result) {
    if (!result) {
      engine::Log::Error("UIBasePanel: mask: " + result.error());
      return;
    }
    auto made = engine::assets::Instantiate(**result, nullptr, UiComponentRegistry(), UIAssets::NestedSource());
    if (!made) {
      engine::Log::Error("UIBasePanel: mask: " + made.error());
      return;
    }
    SharedMask() = engine::Ref<engine::Object>(*made);
    if (UIBasePanel* p = self.get()) p->UpdateUIMaskInfo();
  });
}

void UIBasePanel::UpdateUIMaskInfo() {
  engine::Object* mask = uiMask();
  if (!mask || !myPanelParam) return;
  mask->transform().SetParent(&transform(), false);
  // Position, rotation and scale are reset so that nothing carries over from the window that held
  // the mask before.
  mask->transform().SetLocalPosition({0, 0, 0});
  mask->transform().SetLocalRotation(engine::Quat{});
  mask->transform().SetLocalScale({1, 1, 1});
  engine::Ref<UIBasePanel> self(this);
  // Set replaces the previous window's handler, so a click closes only the window the mask now
  // belongs to. The close setting is read at the click, so a later change to it counts.
  engine::ui::EventListener::Get(mask)->onClick.Set([self](engine::Object*) {
    UIBasePanel* p = self.get();
    if (p && (!p->myPanelParam || p->myPanelParam->IsBackgroundClickToClose())) p->Close();
  });
  // Switched off first, so that a mask already active is enabled afresh under its new parent.
  mask->SetActive(false);
  mask->SetActive(myPanelParam->bNeedUIMask());
  // Four pixels larger than the screen, in the root's virtual pixels.
  float w = static_cast<float>(engine::Screen::width());
  float h = static_cast<float>(engine::Screen::height());
  engine::Object* rootObject = engine::ui::Root::FindRootObject();
  engine::ui::Root* root = rootObject ? rootObject->GetComponent<engine::ui::Root>() : nullptr;
  float H = root ? static_cast<float>(root->activeHeight()) : h;
  // A screen lower than the root's active height is scaled up in proportion: 1280x720 with an
  // active height of 1080 gives 1920x1080, so the sprite becomes 1924x1084 and the collider
  // 1920x1080. The check for h above 0 prevents a division by zero.
  if (h < H && h > 0) {
    w *= H / h;
    h = H;
  }
  if (auto* sprite = mask->GetComponent<engine::ui::Sprite>())
    sprite->SetDimensions(static_cast<int>(w) + 4, static_cast<int>(h) + 4);
  if (auto* box = mask->GetComponent<engine::ui::BoxCollider>()) box->size = {w, h, box->size.z};
  engine::Ref<engine::Object> maskRef(mask);
  Defer::Frames(1, [self, maskRef] {
    UIBasePanel* p = self.get();
    engine::Object* m = maskRef.get();
    if (!p || !m) return;
    m->SetActive(false);
    m->SetActive(p->myPanelParam && p->myPanelParam->bNeedUIMask());
  });
}

void UIBasePanel::CameraHover(engine::Object* go, bool hover) {
  if (!isMainUI() || !hover) return;
  // The window's own object as the target means no other interface element is under the pointer;
  // HavingMask then decides between the mask event and the map event.
  if (go == &object())
    Messenger::Broadcast(OpenPanelManager::Instance().HavingMask() ? "MapEvent::HoverMaskErea" : "MapEvent::HoverMapErea");
  else
    Messenger::Broadcast("MapEvent::HoverUIErea");
}

void UIBasePanel::CameraPress(engine::Object* go, bool press) {
  if (!isMainUI() || !press) return;
  if (go == &object())
    Messenger::Broadcast(OpenPanelManager::Instance().HavingMask() ? "MapEvent::PressMaskErea" : "MapEvent::PressMapErea");
  else
    Messenger::Broadcast("MapEvent::PressUIErea");
}

void UIBasePanel::CameraDrag(engine::Object* go) {
  if (!isMainUI()) return;
  // Unlike hover and press, a drag over a mask or another element sends nothing.
  if (go == &object() && !OpenPanelManager::Instance().HavingMask()) Messenger::Broadcast("MapEvent::DragMapErea");
}

void UIBasePanel::Unsubscribe() {
  using engine::ui::Camera;
  if (hoverId_) Camera::onHover.Remove(hoverId_);
  if (pressId_) Camera::onPress.Remove(pressId_);
  if (dragId_) Camera::onDragStart.Remove(dragId_);
  // Zero means not subscribed, so calling this again does nothing.
  hoverId_ = pressId_ = dragId_ = 0;
}

void UIBasePanel::OnDestroy() { Unsubscribe(); }
