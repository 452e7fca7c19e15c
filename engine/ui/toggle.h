// A two-state control. Toggles sharing a non-zero group are exclusive: switching one on switches
// the others off, and clicking the one that is on leaves it on unless optionCanBeNone.
// Before its first frame (Start) a toggle only records its state as startsActive.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"

namespace engine::ui {

class Widget;

class Toggle : public Component {
 public:
  Toggle();

  int group = 0;
  bool startsActive = false;
  bool optionCanBeNone = false;
  // Widget shown (alpha 1) while on and hidden (alpha 0) while off.
  Ref<Widget> activeSprite;
  // The checkmark switches at once (there is no transition in this toolkit; kept for templates).
  bool instantTween = false;
  // Refuses a change when it returns false.
  std::function<bool(bool)> validator;
  Callbacks<> onChange;
  // The toggle whose onChange is running.
  static Toggle* current;

  bool value() const { return started_ ? isActive_ : startsActive; }
  // Click semantics: in a group a toggle that is on stays on unless optionCanBeNone.
  void SetValue(bool v);
  // Sets the state; notify fires onChange.
  void Set(bool state, bool notify = true);
  // Sets the state without a transition.
  void SetInstant(bool state, bool notify = true) { Set(state, notify); }

  static Toggle* GetActiveToggle(int group);
  static std::vector<Toggle*> list();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "Toggle"; }
  std::string Describe() const override { return value() ? "toggle on" : "toggle off"; }

 private:
  void OnClick();
  void ShowCheckmark();
  bool started_ = false;
  bool isActive_ = false;
};

}  // namespace engine::ui
