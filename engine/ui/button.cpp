/*
 * Turns pointer messages into a button state and widget colour, and for ButtonScale into a scale.
 * The constructors register the handlers by message name, which is how the messages sent by
 * Camera::Notify reach them. Button changes go through SetState, which stores the state and lets
 * Tint paint it.
 */
#include "engine/ui/button.h"

#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/current_scope.h"
#include "engine/ui/widget.h"

namespace engine::ui {

Button* Button::current = nullptr;

Button::Button() {
  RegisterMessage("OnClick", &Button::OnClick);
  RegisterMessage("OnPress", &Button::OnPress);
  RegisterMessage("OnHover", &Button::OnHover);
}

Widget* Button::targetWidget() const {
  Object* t = tweenTarget.get();
  return (t ? t : &object())->GetComponent<Widget>();
}

void Button::Awake() {
  // The colour is taken once, so one set earlier through SetDefaultColor is kept.
  if (Widget* w = targetWidget(); w && !colorTaken_) {
    defaultColor_ = w->color();
    colorTaken_ = true;
  }
}

void Button::SetDefaultColor(Color c) {
  defaultColor_ = c;
  colorTaken_ = true;
  Tint();
}

void Button::OnEnable() {
  if (!isEnabled()) SetState(State::Disabled);
  else SetState(State::Normal);
}

void Button::OnDisable() {
  // A button switched off while hovered or pressed must not keep that tint; the disabled look
  // stays.
  if (state_ != State::Disabled) SetState(State::Normal);
}

bool Button::isEnabled() const {
  if (!enabled()) return false;
  auto* box = GetComponent<BoxCollider>();
  return box && box->enabled();
}

void Button::SetIsEnabled(bool on) {
  if (isEnabled() == on) return;
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(on);
  SetState(on ? State::Normal : State::Disabled);
}

void Button::SetState(State s, bool /*immediate*/) {
  state_ = s;
  Tint();
}

void Button::Tint() {
  Widget* w = targetWidget();
  // Until a normal colour is known nothing is painted, or the widget's own colour would be lost
  // before Awake could read it.
  if (!w || !colorTaken_) return;
  switch (state_) {
    case State::Normal: w->SetColor(defaultColor_); break;
    case State::Hover: w->SetColor(hover); break;
    case State::Pressed: w->SetColor(pressed); break;
    case State::Disabled: w->SetColor(disabledColor); break;
  }
}

void Button::OnClick() {
  // While any button's onClick runs, further clicks are dropped, so click callbacks never nest.
  if (!isEnabled() || current) return;
  CurrentScope<Button> scope(current, this);
  onClick();
}

void Button::OnPress(bool down) {
  if (!isEnabled()) return;
  SetState(down ? State::Pressed : State::Normal);
}

void Button::OnHover(bool over) {
  // Hover is ignored while a finger is down, so it cannot replace the pressed tint.
  if (!isEnabled() || Camera::isPressed()) return;
  SetState(over ? State::Hover : State::Normal);
}

std::string Button::Describe() const { return isEnabled() ? "button enabled" : "button disabled"; }

ButtonScale::ButtonScale() {
  RegisterMessage("OnPress", &ButtonScale::OnPress);
  RegisterMessage("OnHover", &ButtonScale::OnHover);
}

Transform* ButtonScale::target() const {
  Object* t = tweenTarget.get();
  return &(t ? t : &object())->transform();
}

void ButtonScale::Awake() {
  baseScale_ = target()->localScale();
  taken_ = true;
}

void ButtonScale::OnDisable() {
  // Before Awake, baseScale_ is just 1, 1, 1, and writing it would discard the object's real
  // scale.
  if (taken_) target()->SetLocalScale(baseScale_);
}

void ButtonScale::OnPress(bool down) {
  if (!enabled()) return;
  // Scaling starts from baseScale_, not the present scale, so a hover followed by a press does not
  // compound.
  target()->SetLocalScale(down ? Vec3::Scale(baseScale_, pressed) : baseScale_);
}

void ButtonScale::OnHover(bool over) {
  if (!enabled() || Camera::isPressed()) return;
  target()->SetLocalScale(over ? Vec3::Scale(baseScale_, hover) : baseScale_);
}

}  // namespace engine::ui
