// A clickable control: fires onClick on "OnClick" while enabled and tints its target widget by
// state (normal, hover, pressed, disabled). Disabling turns its collider off, so it takes no taps.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"

namespace engine::ui {

class Widget;

class Button : public Component {
 public:
  enum class State { Normal, Hover, Pressed, Disabled };

  Button();

  // Object whose widget is tinted; this object when unset.
  Ref<Object> tweenTarget;
  Color hover{225 / 255.0f, 200 / 255.0f, 150 / 255.0f, 1};
  Color pressed{183 / 255.0f, 163 / 255.0f, 123 / 255.0f, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  // The target's colour in the normal state (taken from the widget at Awake).
  Color defaultColor() const { return defaultColor_; }
  void SetDefaultColor(Color c);

  Callbacks<> onClick;
  // The button whose onClick is running.
  static Button* current;

  bool isEnabled() const;
  void SetIsEnabled(bool on);
  State state() const { return state_; }
  void SetState(State s, bool immediate = true);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "Button"; }
  std::string Describe() const override;

 private:
  void OnClick();
  void OnPress(bool down);
  void OnHover(bool over);
  Widget* targetWidget() const;
  void Tint();

  Color defaultColor_ = Color::White();
  bool colorTaken_ = false;
  State state_ = State::Normal;
};

// Scales the target while the object is hovered or pressed.
class ButtonScale : public Component {
 public:
  ButtonScale();
  Ref<Object> tweenTarget;
  Vec3 hover{1.1f, 1.1f, 1.1f};
  Vec3 pressed{1.05f, 1.05f, 1.05f};

  void Awake() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "ButtonScale"; }

 private:
  void OnPress(bool down);
  void OnHover(bool over);
  Transform* target() const;
  Vec3 baseScale_{1, 1, 1};
  bool taken_ = false;
};

}  // namespace engine::ui
