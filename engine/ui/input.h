// A text input field: holds its value, shows it (or the default text when empty) on its label,
// takes typing while selected, and fires onChange / onSubmit / onDeselect.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"

namespace engine::ui {

class Label;

class Input : public Component {
 public:
  Input();

  Ref<Label> label;
  std::string defaultText;
  // Code points kept; 0 means no limit.
  int characterLimit = 0;
  Callbacks<> onChange, onSubmit, onDeselect;
  static Input* current;

  const std::string& value() const { return value_; }
  // Cut to the limit; notify fires onChange when the value changed.
  void SetValue(const std::string& v, bool notify = true);
  bool isSelected() const { return selected_; }
  void SetSelected(bool on);
  // Typed text while selected: "\b" deletes the last code point, "\n" submits.
  void Append(const std::string& typed);
  void Submit();
  void RemoveFocus() { SetSelected(false); }

  void Start() override { UpdateLabel(); }
  std::string_view TypeName() const override { return "Input"; }
  std::string Describe() const override { return "input \"" + value_ + "\""; }

 private:
  void OnSelect(bool on);
  void UpdateLabel();
  std::string value_;
  bool selected_ = false;
};

}  // namespace engine::ui
