/*
 * Creates, positions, stacks and closes tips, with one UITipData entry per bound target. ShowTip
 * takes an entry from the pool or makes one, instantiates the template under the shared tip parent
 * and tries the sides of the target in turn. HideTip closes at once or, for tips that stay under
 * the pointer, starts a timer whose callback closes the tip later. Closed entries return from
 * tips_ to pool_ for reuse. The static placement functions also serve views that are not managed
 * by these entries.
 */
#include "src/ui/tips/ui_tip_helper.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/core/device.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/widget.h"
#include "src/core/mono_action_listener.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/ui_assets.h"

namespace {
engine::Object* FindNamed(const std::string& name) {
  engine::Object* found = nullptr;
  if (!engine::App::HasCurrent()) return nullptr;
  // The active scene is searched first, so its match wins over one in the persistent scene.
  for (engine::Scene* scene : {&engine::App::Current().activeScene(), &engine::App::Current().persistentScene()})
    for (auto& r : scene->roots()) {
      r->Walk([&](engine::Object& o) {
        // An object already being destroyed is not accepted, or new tips would be parented to
        // something about to vanish.
        if (found || o.destroying()) return false;
        if (o.name() == name) found = &o;
        return !found;
      });
      if (found) return found;
    }
  return found;
}

engine::ui::Camera* UiCamera() {
  return engine::ui::Camera::currentCamera ? engine::ui::Camera::currentCamera : engine::ui::Camera::main();
}

// The tip's pivot at the target's screen point, pulled in so its right edge stays left of the
// screen's right edge and its bottom edge above the screen's bottom; whole units.
void FitOnScreen(engine::Transform& ui, engine::Transform& target, const engine::ui::Bounds& tip) {
  engine::ui::Camera* cam = UiCamera();
  engine::Transform* parent = ui.parent();
  if (!cam || !parent) return;
  engine::Vec3 sp = cam->WorldToScreenPoint(target.position());
  engine::Vec3 p = parent->InverseTransformPoint(cam->ScreenToWorldPoint({sp.x, sp.y, 0}));
  // The screen's bottom right corner in the parent's space, the space in which the tip's local
  // position is set.
  engine::Vec3 corner = parent->InverseTransformPoint(
      cam->ScreenToWorldPoint({static_cast<float>(engine::Screen::width()), 0, 0}));
  // With the corner at x 500 and a tip reaching 120 right of its pivot, a pivot at 450 would end
  // at 570 and is moved back to 380. The left and top edges are not corrected here; the final
  // bounds check reports them.
  if (p.x + tip.max.x > corner.x) p.x = corner.x - tip.max.x;
  if (p.y + tip.min.y < corner.y) p.y = corner.y - tip.min.y;
  ui.SetLocalPosition({std::round(p.x), std::round(p.y), ui.localPosition().z});
}

// Starts at the target's point, fitted to the screen, then shifts the tip along one axis by both
// half sizes plus the gap. For half widths of 100 and 40 and a gap of 10 the shift is 150. The
// result tells whether the tip lies on the screen, but the tip stays moved either way.
bool PlaceOnSide(engine::Transform& ui, engine::Transform& target, float space, int axis, float sign) {
  engine::ui::Bounds targetBounds = engine::ui::CalculateRelativeWidgetBounds(target, target);
  engine::ui::Bounds tip = engine::ui::CalculateRelativeWidgetBounds(ui, ui);
  FitOnScreen(ui, target, tip);
  engine::Vec3 p = ui.localPosition();
  if (axis == 0) p.x += sign * (tip.extents().x + targetBounds.extents().x + space);
  else p.y += sign * (tip.extents().y + targetBounds.extents().y + space);
  ui.SetLocalPosition(p);
  return UITipHelper::BoundsInScreen(ui, tip);
}

// Shows the arrow child whose name equals the side and hides the others; an empty side matches no
// named arrow. Tips without a "dir" child are left as they are.
void SetArrows(engine::Object& tip, const std::string& side) {
  engine::Transform* dir = tip.transform().Find("dir");
  if (!dir) return;
  for (int i = 0; i < dir->childCount(); ++i) {
    engine::Object& arrow = dir->GetChild(i)->object();
    arrow.SetActive(arrow.name() == side);
  }
}
}  // namespace

UITipData& UITipData::SetBindTargetInfo(engine::Object* bindTarget, engine::Vec2 offset,
                                        engine::assets::TemplatePtr tipPrefab) {
  mBindTarget = engine::Ref<engine::Object>(bindTarget);
  mLocalScreenOffset = offset;
  mTipPrefab = std::move(tipPrefab);
  return *this;
}

UITipData& UITipData::SetTipAttribute(bool bCloseOthers, bool bStayWhenOnTip) {
  mbCloseOthers = bCloseOthers;
  mbStayWhenOnTip = bStayWhenOnTip;
  return *this;
}

// Makes the entry ready for another target. The mbNeedFix flag is not touched here, because
// ShowTip sets it for each new tip.
void UITipData::Init() {
  mBindTarget = nullptr;
  mTipPrefab = nullptr;
  TipObject = nullptr;
  mLocalScreenOffset = {};
  mbCloseOthers = mbStayWhenOnTip = mbHoveTip = false;
  TimeoutClose = true;
}

void UITipData::DestroyMe() {
  if (engine::Object* o = TipObject.get()) engine::Destroy(o);
  // The entry will be reused, so a timer left running could close the next tip it holds.
  EndCloseTimer();
  Init();
}

void UITipData::ListenToHover() {
  engine::Object* tip = TipObject.get();
  if (!tip) return;
  auto* widget = tip->GetComponent<engine::ui::Widget>();
  if (!widget) return;
  // Makes sure the tip itself can be hit before the colliders are collected, so that even a plain
  // tip gets hover handlers.
  widget->EnsureCollider();
  for (auto* box : tip->GetComponentsInChildren<engine::ui::BoxCollider>(true)) {
    engine::Object& o = box->object();
    auto* trigger = o.GetComponent<engine::ui::EventTrigger>();
    if (!trigger) trigger = o.AddComponent<engine::ui::EventTrigger>();
    // The handlers capture the entry by plain pointer. Closing a tip moves its entry to the pool
    // and does not free it; this must stay so while tips can still send events.
    trigger->onPress.Add([this] { OnPress(); });
    trigger->onRelease.Add([this] { onRelease(); });
  }
}

void UITipData::onRelease() {
  mbHoveTip = false;
  // For a tip that stays under the pointer this starts the grace timer; other tips close right
  // away.
  UITipHelper::Instance().HideTip(BindTarget(), false, true);
}

void UITipData::StartCloseTimer() {
  HeartBeat::Instance()->RegistFunByTime(UITipHelper::kGraceSeconds, 1, TimerDelegate());
}

void UITipData::EndCloseTimer() {
  if (HeartBeat::Exists()) HeartBeat::Instance()->Cancel(TimerDelegate());
}

void UITipData::HeartBeatCallBack(int, const Values*) {
  EndCloseTimer();  // one firing per start
  // If the pointer is on the tip when the timer fires, nothing closes; the later release starts a
  // new timer.
  if (TimeoutClose && !mbHoveTip) UITipHelper::Instance().HideTip(BindTarget(), true, true);
}

UITipHelper::UITipHelper() { TipParent(); }

// The helper outlives scenes and may be first asked before the UI root exists, so the parent is
// looked up again while missing; a UI root without one gets it, so tips are drawn and hit with the UI.
engine::Object* UITipHelper::TipParent() {
  if (engine::Object* r = root_.get(); r && !r->destroying()) return r;
  // The cached parent is gone or going, so it is forgotten before the search; a failed search then
  // leaves no stale reference.
  root_ = nullptr;
  engine::Object* parent = FindNamed(kTipParentName);
  if (!parent) {
    engine::Object* ui = engine::ui::Root::FindRootObject();
    if (!ui) return nullptr;
    parent = engine::Object::Create(kTipParentName, ui);
    parent->SetLayer(ui->layer());
  }
  root_ = engine::Ref<engine::Object>(parent);
  return parent;
}

UITipData* UITipHelper::ShowTip(engine::Object* bindTarget, engine::Vec2 localScreenOffset,
                                engine::assets::TemplatePtr tipPrefab, bool bCloseOthers, bool bStayWhenOnTip,
                                bool bNeedFix) {
  if (!tipPrefab || !bindTarget) return nullptr;
  // A target that already has a tip keeps it unchanged: the pending close is cancelled, and the
  // template, offset and flags of this call are ignored.
  if (UITipData* shown = GetTipByBindObject(bindTarget, false)) {
    shown->EndCloseTimer();
    return shown;
  }
  // Must run before the new entry is taken, since it empties tips_ and would return that entry to
  // the pool as well.
  if (bCloseOthers) HideAllTips();
  UITipData* data = GetTipByBindObject(bindTarget, true);
  data->SetBindTargetInfo(bindTarget, localScreenOffset, tipPrefab).SetTipAttribute(bCloseOthers, bStayWhenOnTip);
  data->mbNeedFix = bNeedFix;
  ShowTipImp(*data);
  if (data->TipObject.get()) {
    engine::Ref<engine::Object> target(bindTarget);
    MonoActionListener::AddOrGetMonoActionListener(bindTarget)->onDisableCallback = [target] {
      // A disabled target closes its tip at once, without the grace time.
      if (engine::Object* t = target.get()) UITipHelper::Instance().HideTip(t, true, true);
    };
  }
  if (bStayWhenOnTip) data->ListenToHover();
  return data;
}

// Finds the entry of a target or, on request, adds one. A new entry has no target yet, so the
// caller must set it before a lookup can find it. A null target matches nothing, not even entries
// whose own target was destroyed.
UITipData* UITipHelper::GetTipByBindObject(engine::Object* bindTarget, bool bCreateNew) {
  for (auto& t : tips_)
    if (t->BindTarget() == bindTarget && bindTarget) return t.get();
  if (!bCreateNew) return nullptr;
  std::shared_ptr<UITipData> data;
  if (!pool_.empty()) {
    data = pool_.front();
    pool_.erase(pool_.begin());
  } else {
    data = std::make_shared<UITipData>();
  }
  tips_.push_back(data);
  return data.get();
}

std::vector<UITipData*> UITipHelper::GetAllTipsByParent(engine::Object* bindParent) const {
  std::vector<UITipData*> out;
  if (!bindParent) return out;
  for (auto& t : tips_) {
    engine::Object* target = t->BindTarget();
    // The parent itself counts too, not only the objects below it.
    if (target && (target == bindParent || target->transform().IsChildOf(&bindParent->transform()))) out.push_back(t.get());
  }
  return out;
}

void UITipHelper::ShowTipImp(UITipData& data) {
  engine::Object* parent = TipParent();
  if (!parent) return;
  auto made = engine::assets::Instantiate(*data.mTipPrefab, parent, UiComponentRegistry(), UIAssets::NestedSource());
  if (!made) return;
  engine::Object* tip = *made;
  tip->SetActive(true);
  data.TipObject = engine::Ref<engine::Object>(tip);
  std::string side;
  engine::Object* target = data.BindTarget();
  // Without the fix flag the tip stays where the template puts it and the side remains empty, so
  // no arrow is chosen.
  if (data.mbNeedFix && target) {
    engine::Transform& ui = tip->transform();
    engine::Transform& t = target->transform();
    // Above is preferred, then right, then left; the first that fits also names the arrow.
    // AutoPosition is the fallback and reports the side it chose.
    if (SetUpPosition(ui, t)) side = "up";
    else if (SetRightPosition(ui, t)) side = "right";
    else if (SetLeftPosition(ui, t)) side = "left";
    else side = AutoPosition(ui, t, 0);
  }
  SetArrows(*tip, side);
  RaiseAbove(*tip, target);
}

// Puts the tip's panel one depth above the highest active panel in the target's window and gives
// it the highest sorting order found there. With panels at depths 10 and 14 in that window the tip
// gets 15. Panels of other windows do not count.
void UITipHelper::RaiseAbove(engine::Object& tip, const engine::Object* target) {
  if (!target) return;
  // The target's window: its ancestor just below the object holding the UI root (or its top).
  const engine::Object* window = target;
  // Climbs until the parent carries the UI root; in a tree without one it ends at the topmost
  // object.
  while (const engine::Object* up = window->parent()) {
    if (up->GetComponent<engine::ui::Root>()) break;
    window = up;
  }
  engine::ui::Panel* own = tip.GetComponent<engine::ui::Panel>();
  engine::ui::Panel* below = engine::ui::Panel::Find(target);
  // The tip's own panel is left out here and in the scan below, otherwise each call would raise
  // the tip by one more.
  int top = below && below != own ? below->depth() : 0;
  int order = below && below != own ? below->sortingOrder : 0;
  for (engine::ui::Panel* p : engine::ui::Panel::ActivePanels()) {
    if (p == own || !p->object().transform().IsChildOf(&window->transform())) continue;
    top = std::max(top, p->depth());
    order = std::max(order, p->sortingOrder);
  }
  if (!own) own = tip.AddComponent<engine::ui::Panel>();
  own->SetDepth(top + 1);
  own->sortingOrder = order;
}

void UITipHelper::HideTip(engine::Object* bindTarget, bool bImmediately, bool bDirectTarget) {
  if (!bindTarget) return;
  if (auto* l = bindTarget->GetComponent<MonoActionListener>()) l->onDisableCallback = nullptr;
  // With bDirectTarget only the tip of this very object is meant; without it, the tips of the
  // object and everything below it are closed.
  if (bDirectTarget) {
    UITipData* data = GetTipByBindObject(bindTarget, false);
    if (!data) return;
    if (bImmediately || !data->bStayWhenOnTip()) HideTipImp(data);
    else data->StartCloseTimer();
    return;
  }
  // Walks a separate list, because each nested call may remove its entry from tips_.
  for (UITipData* d : GetAllTipsByParent(bindTarget))
    if (engine::Object* t = d->BindTarget()) HideTip(t, bImmediately, true);
}

void UITipHelper::HideTipImp(UITipData* data) {
  for (auto it = tips_.begin(); it != tips_.end(); ++it)
    if (it->get() == data) {
      // The extra reference keeps the entry alive between leaving tips_ and joining the pool. The
      // erase invalidates the iterator, so the function returns right after.
      std::shared_ptr<UITipData> keep = *it;
      keep->DestroyMe();
      tips_.erase(it);
      pool_.push_back(keep);
      return;
    }
}

void UITipHelper::HideAllTips() {
  for (auto& t : tips_) t->DestroyMe();
  for (auto& t : tips_) pool_.push_back(t);
  tips_.clear();
}

bool UITipHelper::HasTip(engine::Object* target) const {
  for (auto& t : tips_)
    if (target && t->BindTarget() == target) return true;
  return false;
}

bool UITipHelper::SetUpPosition(engine::Transform& ui, engine::Transform& target, float space) {
  // The four side functions differ only in axis (0 is x, 1 is y) and sign.
  return PlaceOnSide(ui, target, space, 1, +1);
}
bool UITipHelper::SetDownPosition(engine::Transform& ui, engine::Transform& target, float space) {
  return PlaceOnSide(ui, target, space, 1, -1);
}
bool UITipHelper::SetRightPosition(engine::Transform& ui, engine::Transform& target, float space) {
  return PlaceOnSide(ui, target, space, 0, +1);
}
bool UITipHelper::SetLeftPosition(engine::Transform& ui, engine::Transform& target, float space) {
  return PlaceOnSide(ui, target, space, 0, -1);
}

std::string UITipHelper::AutoPosition(engine::Transform& ui, engine::Transform& target, float space) {
  engine::ui::Camera* cam = UiCamera();
  if (!cam) return "";
  std::string side;
  // The target's half of the screen picks the roomier side: at viewport x 0.3 the tip goes right,
  // at 0.5 or more left. Whether it fits is ignored, as the steps below pull it in.
  if (cam->WorldToViewportPoint(target.position()).x < 0.5f) {
    SetRightPosition(ui, target, space);
    side = "right";
  } else {
    SetLeftPosition(ui, target, space);
    side = "left";
  }
  // Then moved into the screen: beside an anchor as wide as the screen (a window, whose bounds
  // hold its full-screen mask) the side lies off it, so the tip comes in to the edge, over it.
  engine::ui::Bounds b = engine::ui::CalculateRelativeWidgetBounds(ui, ui);
  engine::Vec3 vp = cam->WorldToViewportPoint(ui.position());
  const engine::Vec3 low = cam->WorldToViewportPoint(ui.TransformPoint(b.min));
  const float rightEdge = cam->WorldToViewportPoint(ui.TransformPoint(b.max)).x;
  // A left edge at -0.1 moves the tip right by 0.1. When both edges stick out, only the left one
  // is corrected, so the start of a very wide tip stays visible.
  if (low.x < 0) vp.x -= low.x;
  else if (rightEdge > 1) vp.x -= rightEdge - 1;
  if (low.y < 0) vp.y -= low.y;
  // The tip has not moved yet, so the shift just made for the bottom edge is added by hand. With
  // the bottom at -0.1 and the top at 0.95, the top becomes 1.05 and the tip comes down by 0.05;
  // for a tip taller than the screen the top edge wins.
  float top = cam->WorldToViewportPoint(ui.TransformPoint(engine::Vec3{b.min.x, b.max.y, 0})).y + (vp.y - cam->WorldToViewportPoint(ui.position()).y);
  if (top > 1) vp.y -= top - 1;
  ui.SetPosition(cam->ViewportToWorldPoint(vp));
  return side;
}

// Tests the two opposite corners of the bounds in viewport space, where 0 and 1 themselves still
// count as inside. Without a camera the answer is false, so callers that try several sides go on
// to their fallback.
bool UITipHelper::BoundsInScreen(engine::Transform& t, const engine::ui::Bounds& bounds) {
  engine::ui::Camera* cam = UiCamera();
  if (!cam) return false;
  for (engine::Vec3 corner : {bounds.min, bounds.max}) {
    engine::Vec3 v = cam->WorldToViewportPoint(t.TransformPoint(corner));
    if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return false;
  }
  return true;
}
