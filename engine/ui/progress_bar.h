// Value controls: a progress bar (value 0..1 shown as its foreground's fill and a thumb along its
// background), a slider (the same, set by pressing and dragging on it) and a scroll bar (a
// slider whose foreground also shows the visible share of a scroll view).
#pragma once

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"

namespace engine::ui {

class Widget;

class ProgressBar : public Component {
 public:
  enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  // Filled by the value (a sprite's fill amount; other widgets are left as they are).
  Ref<Widget> foregroundWidget;
  // The track the thumb moves along and a slider is pressed on; the foreground when unset.
  Ref<Widget> backgroundWidget;
  Ref<Object> thumb;
  FillDirection fillDirection = FillDirection::LeftToRight;
  // 0 or 1: continuous; otherwise the value snaps to that many steps.
  int numberOfSteps = 0;
  Callbacks<> onChange;
  static ProgressBar* current;

  float value() const;
  // notify fires onChange when the value changed.
  void Set(float v, bool notify = true);
  void SetValue(float v) { Set(v, true); }
  void ForceUpdate();

  void Start() override { ForceUpdate(); }
  std::string_view TypeName() const override { return "ProgressBar"; }
  std::string Describe() const override;

 protected:
  // Value at a screen point on the background (for sliders).
  float ScreenToValue(Vec2 screen) const;
  virtual void OnValueShown() {}
  float raw_ = 1;
};

class Slider : public ProgressBar {
 public:
  Slider();
  std::string_view TypeName() const override { return "Slider"; }

 protected:
  void OnPress(bool down);
  void OnDrag(Vec2 delta);
};

class ScrollBar : public Slider {
 public:
  // Visible share of the content, 0..1 (shown as the foreground's length).
  float barSize() const { return barSize_; }
  void SetBarSize(float s);
  std::string_view TypeName() const override { return "ScrollBar"; }

 private:
  float barSize_ = 1;
};

}  // namespace engine::ui
