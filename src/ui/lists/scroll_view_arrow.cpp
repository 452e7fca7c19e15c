/*
 * Keeps two arrow buttons in step with a scroll view by recomputing both from the scroll bar's
 * value whenever the view moves or stops. Start and OnEnable first send the bar to its left end,
 * so the arrows begin from a known position.
 */
#include "src/ui/lists/scroll_view_arrow.h"

#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"

void ScrollViewArrow::ToLeftEnd() {
  if (engine::ui::ScrollView* sv = scrollView.get())
    if (engine::ui::ScrollBar* bar = sv->horizontalScrollBar.get()) bar->SetValue(0);
}

void ScrollViewArrow::Start() {
  scrollView = GetComponent<engine::ui::ScrollView>();
  // hooked_ keeps the two listeners from being added again if Start is called twice.
  if (engine::ui::ScrollView* sv = scrollView.get(); sv && !hooked_) {
    hooked_ = true;
    engine::Ref<ScrollViewArrow> self(this);
    auto update = [self] {
      if (ScrollViewArrow* me = self.get()) me->UpdateArrows();
    };
    sv->onMomentumMove.Add(update);
    sv->onStoppedMoving.Add(update);
  }
  ToLeftEnd();
  UpdateArrows();
}

void ScrollViewArrow::OnEnable() {
  // Looks the view up itself, so it does not depend on Start having run.
  if (!scrollView.get()) scrollView = GetComponent<engine::ui::ScrollView>();
  ToLeftEnd();
  UpdateArrows();
}

void ScrollViewArrow::UpdateArrows() {
  engine::ui::ScrollView* sv = scrollView.get();
  if (!sv) return;
  auto set = [](const engine::Ref<CustomButton>& b, bool on) {
    if (CustomButton* button = b.get()) button->SetBtnEnable(on);
  };
  // A view without a horizontal bar is treated like content that fits.
  engine::ui::ScrollBar* bar = sv->horizontalScrollBar.get();
  if (!sv->shouldMoveHorizontally() || !bar) {
    set(arrowLeft, false);
    set(arrowRight, false);
    return;
  }
  // The margins absorb small offsets at the ends: 0.05 turns the left arrow off, 0.5 leaves both
  // on and 0.95 turns the right one off.
  float v = bar->value();
  set(arrowLeft, v >= 0.1f);
  set(arrowRight, v <= 0.9f);
}

// ResetPosition goes first because it sets the position itself and would undo the zeros. Position
// and clip offset are cleared on the same axes, so content and clip window stay matched; an axis
// not chosen keeps what ResetPosition gave it.
void UIScrollViewExtends::ResetPositionEx(engine::ui::ScrollView* sv, bool resetOffsetX, bool resetOffsetY) {
  if (!sv) return;
  sv->ResetPosition();
  engine::Vec3 p = sv->transform().localPosition();
  if (resetOffsetX) p.x = 0;
  if (resetOffsetY) p.y = 0;
  sv->transform().SetLocalPosition(p);
  if (auto* panel = sv->object().GetComponent<engine::ui::Panel>()) {
    engine::Vec2 c = panel->clipOffset();
    if (resetOffsetX) c.x = 0;
    if (resetOffsetY) c.y = 0;
    panel->SetClipOffset(c);
  }
}
