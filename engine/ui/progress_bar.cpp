/*
 * Turns a raw fraction into the value shown, fills the foreground sprite and places the thumb
 * along the track. Set clamps and stores the number, redraws through ForceUpdate and then may fire
 * onChange, so listeners find the bar up to date. The slider feeds Set with presses and drags,
 * converted by ScreenToValue.
 */
#include "engine/ui/progress_bar.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/camera.h"
#include "engine/ui/current_scope.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"

namespace engine::ui {

ProgressBar* ProgressBar::current = nullptr;

namespace {
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

float ProgressBar::value() const {
  // Snaps to evenly spaced steps, both ends included: with 5 steps, 0.6 * 4 = 2.4 rounds to 2,
  // giving 0.5, while raw_ keeps 0.6.
  if (numberOfSteps > 1) return std::round(raw_ * (numberOfSteps - 1)) / (numberOfSteps - 1);
  return raw_;
}

void ProgressBar::Set(float v, bool notify) {
  float before = value();
  raw_ = Clamp01(v);
  float after = value();
  ForceUpdate();
  // Snapped values are compared, so a drag within one step stays silent. current is shared by all
  // bars: while it is set, Set still redraws but does not fire onChange.
  if (notify && before != after && !current) {
    CurrentScope<ProgressBar> scope(current, this);
    onChange();
  }
}

void ProgressBar::ForceUpdate() {
  float v = value();
  if (auto* fg = dynamic_cast<Sprite*>(foregroundWidget.get())) fg->SetFillAmount(v);
  Widget* track = backgroundWidget.get() ? backgroundWidget.get() : foregroundWidget.get();
  if (Object* t = thumb.get(); t && track) {
    Corners c = track->worldCorners();
    bool horizontal = fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
    bool inverted = fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
    // The thumb's line runs left to right or bottom to top, so the other two directions are
    // mirrored: TopToBottom at 0.25 sits 0.75 of the way up.
    float f = inverted ? 1 - v : v;
    Vec3 from = horizontal ? (c[0] + c[1]) * 0.5f : (c[0] + c[3]) * 0.5f;
    Vec3 to = horizontal ? (c[2] + c[3]) * 0.5f : (c[1] + c[2]) * 0.5f;
    Vec3 p = Vec3::Lerp(from, to, f);
    t->transform().SetPosition({p.x, p.y, t->transform().position().z});
  }
  OnValueShown();
}

float ProgressBar::ScreenToValue(Vec2 screen) const {
  Widget* track = backgroundWidget.get() ? backgroundWidget.get() : foregroundWidget.get();
  Camera* cam = Camera::currentCamera ? Camera::currentCamera : Camera::main();
  // Without a track or camera the value stays as shown, so a press changes nothing visible.
  if (!track || !cam) return value();
  Vec3 local = cam->ScreenToLocal(screen, track->transform());
  Vec4 d = track->drawingDimensions();
  bool horizontal = fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
  // With edges at -100 and 100, x = 50 gives 150 / 200 = 0.75, or 0.25 for RightToLeft.
  float f = horizontal ? (local.x - d.x) / (d.z - d.x) : (local.y - d.y) / (d.w - d.y);
  bool inverted = fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
  return Clamp01(inverted ? 1 - f : f);
}

std::string ProgressBar::Describe() const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s %.2f", std::string(TypeName()).c_str(), static_cast<double>(value()));
  return buf;
}

Slider::Slider() {
  RegisterMessage("OnPress", &Slider::OnPress);
  RegisterMessage("OnDrag", &Slider::OnDrag);
}

void Slider::OnPress(bool down) {
  if (down && Camera::currentTouch) Set(ScreenToValue(Camera::currentTouch->pos));
}

void Slider::OnDrag(Vec2) {
  if (Camera::currentTouch) Set(ScreenToValue(Camera::currentTouch->pos));
}

void ScrollBar::SetBarSize(float s) { barSize_ = Clamp01(s); }

}  // namespace engine::ui
