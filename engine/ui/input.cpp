/*
 * Edits a string by code points and reports the changes. Typed text is applied to a working copy
 * that goes through SetValue, which cuts it, refreshes the label and fires onChange; current
 * points to the field while its own callbacks run. Handlers may destroy the field, so a Ref is
 * checked before members are touched again.
 */
#include "engine/ui/input.h"

#include "engine/ui/camera.h"
#include "engine/ui/current_scope.h"
#include "engine/ui/label.h"

namespace engine::ui {

Input* Input::current = nullptr;

namespace {
// Byte length of the first `limit` code points of s.
std::size_t CutAt(const std::string& s, int limit) {
  int count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a code point and are not counted: "aéb" cut at 2 keeps 3
    // bytes.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (count == limit) return i;
    ++count;
  }
  return s.size();
}
}  // namespace

Input::Input() { RegisterMessage("OnSelect", &Input::OnSelect); }

void Input::SetValue(const std::string& v, bool notify) {
  std::string cut = characterLimit > 0 ? v.substr(0, CutAt(v, characterLimit)) : v;
  if (cut == value_) return;
  value_ = cut;
  UpdateLabel();
  if (notify) {
    CurrentScope<Input> scope(current, this);
    onChange();
  }
}

void Input::OnSelect(bool on) { SetSelected(on); }

void Input::SetSelected(bool on) {
  if (on == selected_) return;
  // Set before the callbacks, so a nested deselection returns at the check above.
  selected_ = on;
  if (!on) {
    Ref<Input> self(this);
    {
      CurrentScope<Input> scope(current, this);
      onDeselect();
    }
    if (!self) return;  // a handler destroyed the field
    if (Camera::selectedObject() == &object()) Camera::SetSelectedObject(nullptr);
  }
}

void Input::Append(const std::string& typed) {
  if (!selected_) return;
  std::string v = value_;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    char c = typed[i];
    if (c == '\b') {
      while (!v.empty() && (static_cast<unsigned char>(v.back()) & 0xC0) == 0x80) v.pop_back();
      if (!v.empty()) v.pop_back();
    } else if (c == '\n' || c == '\r') {
      Ref<Input> self(this);
      // Committed first so that submit handlers read the text typed so far; v is read again
      // afterwards because they may change it.
      SetValue(v);
      if (!self) return;
      Submit();
      if (!self) return;  // a submit handler may close the window
      v = value_;
    } else {
      v += c;
    }
  }
  SetValue(v);
}

void Input::Submit() {
  Ref<Input> self(this);
  {
    CurrentScope<Input> scope(current, this);
    onSubmit();
  }
  if (self) Camera::Notify(&object(), "OnSubmit");
}

void Input::UpdateLabel() {
  if (Label* l = label.get()) l->SetRawText(value_.empty() ? defaultText : value_);
}

}  // namespace engine::ui
