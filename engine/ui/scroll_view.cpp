/*
 * Scrolls a clipping panel by moving its transform one way and its clip offset the other.
 * DragScrollView passes input to Press and Drag, which move the content and build up momentum;
 * LateUpdate then spends that momentum frame by frame. RestrictWithinBounds pulls content back
 * inside the clip region, at once or by starting a SpringPanel on the same object. Scroll bars
 * both show and drive the position, and ignoreScrollBars_ keeps the two directions from triggering
 * each other.
 */
#include "engine/ui/scroll_view.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/camera.h"
#include "engine/ui/grid.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/recycler.h"
#include "engine/ui/widget.h"

namespace engine::ui {
namespace {

// Frame time unaffected by time scale, capped at one second so that a long stall costs at most
// 1000 easing steps.
float RealDelta() {
  float d = Time::unscaledDeltaTime();
  return d > 1 ? 1 : d;
}

// Eases from toward to over the delta in 1 ms steps: the same result whatever the frame rate.
Vec3 SpringLerp(Vec3 from, Vec3 to, float strength, float delta) {
  // With strength 8, a 16 ms frame takes 16 steps of 0.008 and leaves 0.992^16, about 88%, of the
  // distance. A delta under half a millisecond rounds to no step at all.
  int ms = static_cast<int>(std::nearbyint(delta * 1000));
  float step = 0.001f * strength;
  for (int i = 0; i < ms; ++i) from = Vec3::Lerp(from, to, step);
  return from;
}

// Decays velocity over the delta and returns the distance covered.
Vec3 SpringDampen(Vec3& velocity, float strength, float delta) {
  // Strength must lie between 0 and 1000, both excluded, for the logarithm below to be finite and
  // not zero.
  float factor = 1 - strength * 0.001f;
  int ms = static_cast<int>(std::nearbyint(delta * 1000));
  float total = std::pow(factor, static_cast<float>(ms));
  // The integral of the decaying velocity over ms milliseconds. With strength 9 and 16 ms, total
  // is about 0.865 and the integral about 14.9 times the velocity, which the 0.06 below turns into
  // about 0.89.
  Vec3 covered = velocity * ((total - 1) / std::log(factor));
  velocity = velocity * total;
  return covered * 0.06f;
}

float Mag(Vec3 v) { return v.Length(); }

}  // namespace

// ---- Spring ----

Vec3 Spring::Step(Vec3 before, bool& done) {
  // Zero means not yet measured, which is how BeginOn restarts a spring. A start 100 units away
  // with a factor of 0.00001 gives 10000 * 0.00001 = 0.1, a squared distance, so arrival counts
  // from about 0.32 units.
  if (threshold_ == 0) {
    Vec3 d = target - before;
    threshold_ = (d.x * d.x + d.y * d.y + d.z * d.z) * thresholdFactor_;
  }
  Vec3 after = SpringLerp(before, target, strength, RealDelta());
  Vec3 rest = target - after;
  done = threshold_ >= rest.x * rest.x + rest.y * rest.y + rest.z * rest.z;
  return done ? target : after;
}

void Spring::Finish() {
  SetEnabled(false);
  onFinished();
}

// ---- SpringPanel ----

void SpringPanel::Advance() {
  if (!enabled()) return;
  Transform& t = transform();
  Vec3 before = t.localPosition();
  bool done = false;
  Vec3 after = Step(before, done);
  // Taken from the returned position, so the final snap to the target also shifts the clip offset
  // by the same amount.
  Vec3 offset = after - before;
  Panel* p = GetComponent<Panel>();
  Vec2 co = p ? p->clipOffset() : Vec2{};
  t.SetLocalPosition(after);
  if (p) p->SetClipOffset({co.x - offset.x, co.y - offset.y});
  if (auto* sv = GetComponent<ScrollView>()) sv->UpdateScrollbars();
  if (done) Finish();
}

// ---- SpringPosition ----

void SpringPosition::LateUpdate() {
  bool done = false;
  transform().SetLocalPosition(Step(transform().localPosition(), done));
  if (done) Finish();
}

// ---- ScrollView ----

ScrollView::ScrollView() = default;

void ScrollView::Awake() {}

Panel* ScrollView::panel() const { return GetComponent<Panel>(); }

Bounds ScrollView::bounds() const {
  Bounds b = CalculateRelativeWidgetBounds(transform(), transform());
  // A recycler's lines hidden outside the view are still content: without them a list dragged
  // wholly out of the view would have empty bounds and restrict to its origin.
  for (Recycler* r : GetComponentsInChildren<Recycler>())
    if (r->scrollView() == this) r->EncapsulateCulledLines(transform(), b);
  return b;
}

bool ScrollView::shouldMoveHorizontally() const {
  if (!disableDragIfFits) return true;
  Panel* p = panel();
  if (!p) return false;
  float size = p->finalClipRegion().z;
  // Softness narrows the view on both sides: a width of 200 with softness 10 counts as 180.
  if (p->clipping == Panel::Clipping::SoftClip) size -= p->clipSoftness.x * 2;
  return bounds().size().x > size + 0.001f;
}

bool ScrollView::shouldMoveVertically() const {
  if (!disableDragIfFits) return true;
  Panel* p = panel();
  if (!p) return false;
  float size = p->finalClipRegion().w;
  if (p->clipping == Panel::Clipping::SoftClip) size -= p->clipSoftness.y * 2;
  return bounds().size().y > size + 0.001f;
}

void ScrollView::MoveRelative(Vec3 relative) {
  Panel* p = panel();
  transform().SetLocalPosition(transform().localPosition() + relative);
  if (p) {
    Vec2 co = p->clipOffset();
    p->SetClipOffset({co.x - relative.x, co.y - relative.y});
  }
  UpdateScrollbars();
}

void ScrollView::MoveAbsolute(Vec3 absolute) {
  // Subtracting the transformed origin cancels the translation and leaves a pure offset. Under a
  // total scale of 0.003125, a world offset of 0.03125 becomes 10 units.
  Vec3 a = transform().InverseTransformPoint(absolute);
  Vec3 b = transform().InverseTransformPoint({0, 0, 0});
  MoveRelative(a - b);
}

bool ScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
  Panel* p = panel();
  if (!p) return false;
  Bounds b = bounds();
  Vec3 c = p->CalculateConstrainOffset(b.min.xy(), b.max.xy());
  // Locked or excluded axes are dropped before the size test, so an overshoot there neither moves
  // the content nor makes the result true.
  if (!horizontal || !canMoveHorizontally()) c.x = 0;
  if (!vertical || !canMoveVertically()) c.y = 0;
  c.z = 0;
  // Compares a squared length, so corrections up to about 0.32 units are left alone.
  if (c.x * c.x + c.y * c.y <= 0.1f) return false;
  if (!instant && dragEffect == DragEffect::MomentumAndSpring) {
    Vec3 target = transform().localPosition() + c;
    target = {std::round(target.x), std::round(target.y), target.z};
    SpringPanel::Begin(&object(), target, 8);
  } else {
    MoveRelative(c);
    if (std::fabs(c.x) > 0.01f) momentum_.x = 0;
    if (std::fabs(c.y) > 0.01f) momentum_.y = 0;
  }
  return true;
}

void ScrollView::DisableSpring() {
  if (auto* sp = GetComponent<SpringPanel>()) sp->SetEnabled(false);
}

void ScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
  Panel* p = panel();
  if (!p) return;
  DisableSpring();
  Bounds b = bounds();
  if (b.min.x == b.max.x || b.min.y == b.max.y) return;
  Vec4 clip = p->finalClipRegion();
  float hx = clip.z * 0.5f, hy = clip.w * 0.5f;
  // These are the clip centres at the two ends of the range. Content from 0 to 1000 in a view 200
  // wide gives 100 and 900, so x = 0.25 puts the centre at 300.
  float left = b.min.x + hx, right = b.max.x - hx, bottom = b.min.y + hy, top = b.max.y - hy;
  if (p->clipping == Panel::Clipping::SoftClip) {
    left -= p->clipSoftness.x;
    right += p->clipSoftness.x;
    bottom -= p->clipSoftness.y;
    top += p->clipSoftness.y;
  }
  float ox = left + (right - left) * x;
  // Runs from top to bottom, because y grows upward while the amount grows downward.
  float oy = top + (bottom - top) * y;
  // The transform moves just when updateScrollbars is false; with true, the clip offset and the
  // bars alone change.
  if (!updateScrollbars) {
    Vec3 pos = transform().localPosition();
    if (canMoveHorizontally()) pos.x += clip.x - ox;
    if (canMoveVertically()) pos.y += clip.y - oy;
    transform().SetLocalPosition(pos);
  }
  if (canMoveHorizontally()) clip.x = ox;
  if (canMoveVertically()) clip.y = oy;
  Vec4 base = p->baseClipRegion();
  p->SetClipOffset({clip.x - base.x, clip.y - base.y});
  if (updateScrollbars) UpdateScrollbars();
}

void ScrollView::ResetPosition() {
  Vec2 pv = PivotOffset(contentPivot);
  // The first call moves the content and its clip offset together; the second sets the clip offset
  // again and refreshes the bars. The pivot's y is flipped, so 1 becomes amount 0, the top.
  SetDragAmount(pv.x, 1 - pv.y, false);
  SetDragAmount(pv.x, 1 - pv.y, true);
}

void ScrollView::UpdateScrollbars() {
  if (ignoreScrollBars_) return;
  Panel* p = panel();
  if (!p) return;
  // Follow whichever bars are attached now.
  if (hookedH_.get() != horizontalScrollBar.get()) {
    // Without this, a replaced bar would go on driving the view.
    if (auto* old = hookedH_.get()) old->onChange.Remove(hBarId_);
    hookedH_ = horizontalScrollBar;
    if (auto* bar = hookedH_.get()) hBarId_ = bar->onChange.Add([self = Ref<ScrollView>(this)] {
        if (ScrollView* me = self.get()) me->OnScrollBarChange();
      });
  }
  if (hookedV_.get() != verticalScrollBar.get()) {
    if (auto* old = hookedV_.get()) old->onChange.Remove(vBarId_);
    hookedV_ = verticalScrollBar;
    if (auto* bar = hookedV_.get()) vBarId_ = bar->onChange.Add([self = Ref<ScrollView>(this)] {
        if (ScrollView* me = self.get()) me->OnScrollBarChange();
      });
  }
  if (!hookedH_.get() && !hookedV_.get()) return;
  Bounds b = bounds();
  Vec4 clip = p->finalClipRegion();
  float hx = clip.z * 0.5f, hy = clip.w * 0.5f;
  float viewMinX = clip.x - hx, viewMaxX = clip.x + hx, viewMinY = clip.y - hy, viewMaxY = clip.y + hy;
  if (p->clipping == Panel::Clipping::SoftClip) {
    viewMinX += p->clipSoftness.x;
    viewMaxX -= p->clipSoftness.x;
    viewMinY += p->clipSoftness.y;
    viewMaxY -= p->clipSoftness.y;
  }
  // Share of the hidden content that lies before the view (left, or top for vertical).
  auto apply = [&](ScrollBar* bar, float hiddenBefore, float hiddenAfter, float content, float view) {
    if (!bar) return;
    hiddenBefore = std::max(0.0f, hiddenBefore);
    hiddenAfter = std::max(0.0f, hiddenAfter);
    float hidden = hiddenBefore + hiddenAfter;
    ignoreScrollBars_ = true;
    // With 300 units hidden before the view and 500 after, the value is 300 / 800 = 0.375; a view
    // of 200 over content of 1000 gives a bar size of 0.2.
    bar->Set(hidden > 0.001f ? hiddenBefore / hidden : 0, false);
    bar->SetBarSize(content > 0 ? std::min(1.0f, view / content) : 1);
    ignoreScrollBars_ = false;
  };
  apply(hookedH_.get(), viewMinX - b.min.x, b.max.x - viewMaxX, b.size().x, viewMaxX - viewMinX);
  apply(hookedV_.get(), b.max.y - viewMaxY, viewMinY - b.min.y, b.size().y, viewMaxY - viewMinY);
}

void ScrollView::OnScrollBarChange() {
  if (ignoreScrollBars_) return;
  float x = hookedH_.get() ? hookedH_->value() : 0;
  float y = hookedV_.get() ? hookedV_->value() : 0;
  ignoreScrollBars_ = true;
  SetDragAmount(x, y, false);
  ignoreScrollBars_ = false;
}

bool ScrollView::IsWhollyVisible(const Transform& child) const {
  Panel* p = panel();
  if (!p) return false;
  Bounds b = CalculateRelativeWidgetBounds(transform(), child);
  Vec3 o = p->CalculateConstrainOffset(b.min.xy(), b.max.xy());
  Vec4 clip = p->finalClipRegion();
  // A child larger than the clip region on either axis counts as not wholly visible, even when no
  // correction is needed.
  bool fits = b.size().x <= clip.z && b.size().y <= clip.w;
  return fits && o.x == 0 && o.y == 0;
}

bool ScrollView::ScrollIntoView(const Transform& child, bool instant) {
  Panel* p = panel();
  if (!p) return false;
  Bounds b = CalculateRelativeWidgetBounds(transform(), child);
  Vec3 o = p->CalculateConstrainOffset(b.min.xy(), b.max.xy());
  if (!canMoveHorizontally()) o.x = 0;
  if (!canMoveVertically()) o.y = 0;
  if (o.x == 0 && o.y == 0) return false;
  if (instant) MoveRelative({o.x, o.y, 0});
  else SpringPanel::Begin(&object(), transform().localPosition() + Vec3{o.x, o.y, 0}, 8);
  return true;
}

Vec3 ScrollView::DragPlanePoint(Vec2 screen) const {
  Camera* cam = Camera::currentCamera ? Camera::currentCamera : Camera::main();
  if (!cam) return {};
  Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y, transform().position().z};
}

void ScrollView::Press(bool pressed) {
  if (!isActiveAndEnabled()) return;
  if (pressed) {
    // pressed_ stays false here, so later drags and the release are ignored too.
    if (disableDragIfFits && !shouldMove()) return;
    pressed_ = true;
    dragStarted_ = false;
    momentum_ = {};
    DisableSpring();
    if (Camera::currentTouch) lastPos_ = DragPlanePoint(Camera::currentTouch->pos);
    return;
  }
  if (!pressed_) return;
  pressed_ = false;
  Panel* p = panel();
  // Runs before onDragFinished, so listeners find the content corrected or its spring already
  // started.
  if (restrictWithinPanel && p && p->clipping != Panel::Clipping::None)
    RestrictWithinBounds(dragEffect == DragEffect::None, canMoveHorizontally(), canMoveVertically());
  if (dragStarted_) {
    dragStarted_ = false;
    onDragFinished();
  }
}

void ScrollView::Drag() {
  if (!pressed_ || !isActiveAndEnabled() || !Camera::currentTouch) return;
  if (!dragStarted_) {
    dragStarted_ = true;
    // The drag starts where the finger is now, so the threshold's distance does not jump.
    lastPos_ = DragPlanePoint(Camera::currentTouch->lastPos);
    onDragStarted();
  }
  Vec3 now = DragPlanePoint(Camera::currentTouch->pos);
  Vec3 offset = now - lastPos_;
  lastPos_ = now;
  if (offset.x == 0 && offset.y == 0) return;
  // Converted to local space so that the locked axis is removed along the view's own axes, even
  // when it is rotated.
  Vec3 local = transform().InverseTransformPoint(transform().position() + offset) - transform().InverseTransformPoint(transform().position());
  if (!canMoveHorizontally()) local.x = 0;
  if (!canMoveVertically()) local.y = 0;
  local.z = 0;
  offset = transform().TransformVector(local);
  // With the default momentumAmount of 35, each drag adds 0.35 * 0.67, about 0.23, of the world
  // offset. This uses the full offset, before the halving below.
  momentum_ = Vec3::Lerp(momentum_, momentum_ + offset * (0.01f * momentumAmount), 0.67f);
  Panel* p = panel();
  if (iOSDragEmulation && dragEffect == DragEffect::MomentumAndSpring && p) {
    Bounds b = bounds();
    Vec3 c = p->CalculateConstrainOffset(b.min.xy(), b.max.xy());
    if (Mag({c.x, c.y, 0}) > 1) offset = offset * 0.5f;
    MoveAbsolute(offset);
  } else {
    MoveAbsolute(offset);
  }
  // Without the spring effect, content is put back at the edge during the drag itself instead of
  // waiting for the release.
  if (restrictWithinPanel && p && p->clipping != Panel::Clipping::None && dragEffect != DragEffect::MomentumAndSpring)
    RestrictWithinBounds(true, canMoveHorizontally(), canMoveVertically());
}

void ScrollView::LateUpdate() {
  Panel* p = panel();
  if (restrictPending_) {
    restrictPending_ = false;
    RestrictWithinBounds(true);
  }
  if (!p) return;
  // Content laid out after this view started (grids, recyclers) shows on the bars too.
  if (horizontalScrollBar.get() || verticalScrollBar.get()) UpdateScrollbars();
  if (pressed_) {
    // A finger held still loses its momentum.
    SpringDampen(momentum_, 9, RealDelta());
    return;
  }
  if (Mag(momentum_) > 0.0001f) {
    Vec3 offset = SpringDampen(momentum_, dampenStrength, RealDelta());
    MoveAbsolute(offset);
    if (restrictWithinPanel && p->clipping != Panel::Clipping::None) {
      CenterOnChild* centre = centerOnChild.get();
      if (centre && centre->isActiveAndEnabled()) centre->Recenter();
      else RestrictWithinBounds(false, canMoveHorizontally(), canMoveVertically());
    }
    onMomentumMove();
    // Tested again because the dampening or the restriction may have ended the momentum. While a
    // spring still moves the content, no stop is announced.
    if (Mag(momentum_) <= 0.0001f) {
      momentum_ = {};
      auto* sp = GetComponent<SpringPanel>();
      if (!(sp && sp->enabled())) onStoppedMoving();
    }
  }
}

// ---- DragScrollView ----

DragScrollView::DragScrollView() {
  RegisterMessage("OnPress", &DragScrollView::OnPress);
  RegisterMessage("OnDrag", &DragScrollView::OnDrag);
}

ScrollView* DragScrollView::target() const {
  // Looked up on each call, so a row moved under another view drives the new one unless scrollView
  // is set.
  if (ScrollView* s = scrollView.get()) return s;
  return GetComponentInParent<ScrollView>();
}

void DragScrollView::OnPress(bool down) {
  if (!enabled()) return;
  if (ScrollView* s = target()) s->Press(down);
}

// The delta is ignored; Drag works out its own from the current touch.
void DragScrollView::OnDrag(Vec2) {
  if (!enabled()) return;
  if (ScrollView* s = target()) s->Drag();
}

}  // namespace engine::ui
