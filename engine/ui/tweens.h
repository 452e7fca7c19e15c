// The concrete tweens: position, scale, rotation, alpha, colour, width and height.
// Each Begin(object, duration, to) starts from the current value and plays once; a duration of
// zero or less applies the end value at once (finished, without callbacks).
#pragma once

#include "engine/ui/tween.h"

namespace engine::ui {

// Moves the object between two positions, both read in the space worldSpace selects.
class TweenPosition : public Tween {
 public:
  Vec3 from{}, to{};
  // Choose this before taking from or to from the current value; changing it later reinterprets
  // numbers already stored.
  bool worldSpace = false;
  Vec3 value() const;
  void SetValue(Vec3 v);
  // Captures the position at the time of the call; later movement of the object does not change
  // from.
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  static TweenPosition* Begin(Object* object, float duration, Vec3 pos, bool worldSpace = false);
  std::string_view TypeName() const override { return "TweenPosition"; }

 protected:
  // Weighting both ends gives exactly from at 0 and exactly to at 1. An x going from 10 to 30 is
  // 15 at 0.25.
  void OnUpdate(float f, bool) override { SetValue(from * (1 - f) + to * f); }
};

class TweenScale : public Tween {
 public:
  // Both ends default to unit scale, so a tween with neither set holds the object at 1, 1, 1.
  Vec3 from{1, 1, 1}, to{1, 1, 1};
  Vec3 value() const { return transform().localScale(); }
  // Writes the local scale, so a scaled parent still multiplies the result.
  void SetValue(Vec3 v) { transform().SetLocalScale(v); }
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  static TweenScale* Begin(Object* object, float duration, Vec3 scale);
  std::string_view TypeName() const override { return "TweenScale"; }

 protected:
  void OnUpdate(float f, bool) override { SetValue(from * (1 - f) + to * f); }
};

// Euler angles in degrees, interpolated per axis.
class TweenRotation : public Tween {
 public:
  // Plain numbers per axis, with no search for the shorter way round: 350 to 10 passes through 180
  // at the halfway point, while 350 to 370 turns just 20 degrees.
  Vec3 from{}, to{};
  Vec3 value() const { return transform().localEulerAngles(); }
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  static TweenRotation* Begin(Object* object, float duration, Vec3 euler);
  std::string_view TypeName() const override { return "TweenRotation"; }

 protected:
  void OnUpdate(float f, bool) override { transform().SetLocalEulerAngles(from * (1 - f) + to * f); }
};

// The alpha of the object's widget, else of its panel.
class TweenAlpha : public Tween {
 public:
  float from = 1, to = 1;
  float value() const;
  void SetValue(float a);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  static TweenAlpha* Begin(Object* object, float duration, float alpha);
  std::string_view TypeName() const override { return "TweenAlpha"; }

 protected:
  // Fading from 1 to 0 gives 0.75 at factor 0.25.
  void OnUpdate(float f, bool) override { SetValue(from + (to - from) * f); }
};

// Blends the widget's color between two ends. Without a widget the current value reads as white
// and updates change nothing.
class TweenColor : public Tween {
 public:
  Color from = Color::White(), to = Color::White();
  Color value() const;
  void SetValue(Color c);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  static TweenColor* Begin(Object* object, float duration, Color color);
  std::string_view TypeName() const override { return "TweenColor"; }

 protected:
  void OnUpdate(float f, bool) override { SetValue(Color::Lerp(from, to, f)); }
};

// Whole pixels, rounded half to even.
class TweenWidth : public Tween {
 public:
  // Whole-number ends; the blend between them is fractional until it is rounded for the widget.
  int from = 100, to = 100;
  int value() const;
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  static TweenWidth* Begin(Object* object, float duration, int width);
  std::string_view TypeName() const override { return "TweenWidth"; }

 protected:
  void OnUpdate(float f, bool) override;
};

// The counterpart of TweenWidth for the other side. The two are separate components, so both can
// run on one object with their own durations.
class TweenHeight : public Tween {
 public:
  int from = 100, to = 100;
  int value() const;
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  static TweenHeight* Begin(Object* object, float duration, int height);
  std::string_view TypeName() const override { return "TweenHeight"; }

 protected:
  void OnUpdate(float f, bool) override;
};

}  // namespace engine::ui
