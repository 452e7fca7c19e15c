// Tweens: a factor runs 0 -> 1 over `duration` seconds after `delay`, shaped by an easing method
// and then by `animationCurve`, and each concrete tween maps it to a value between `from` and
// `to`. Style Once stops at the end (and disables the tween), Loop wraps to 0, PingPong turns
// back. onFinished runs only when an update reaches the end of a Once tween — never from Sample
// or a Reset. Time is unscaled (real) unless ignoreTimeScale is off.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"
#include "engine/ui/curve.h"

namespace engine::ui {

class Tween : public Component {
 public:
  enum class Style { Once, Loop, PingPong };
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };

  Tween();

  Method method = Method::Linear;
  Style style = Style::Once;
  Curve animationCurve = Curve::Linear01();
  bool ignoreTimeScale = true;
  bool steeperCurves = false;
  float delay = 0;
  float duration = 1;
  // Tweens of one object are told apart by group when played by group.
  int tweenGroup = 0;
  Callbacks<> onFinished;
  // The tween whose onFinished is running.
  static Tween* current;

  float tweenFactor() const { return factor_; }
  void SetTweenFactor(float f);
  // Factor change per second; negative while playing in reverse.
  float amountPerDelta() const;
  // +1 forward, -1 reverse.
  int direction() const { return amountPerDelta() < 0 ? -1 : 1; }

  void Play(bool forward = true);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  // Reverses the direction and plays.
  void Toggle();
  // Back to the start of the current direction, sampled, waiting for its delay again.
  void ResetToBeginning();
  // To the end of the current direction, sampled (not finished: callbacks do not run).
  void ResetToEnd();
  // Applies the value at factor (clamped to 0..1) after easing and the curve.
  void Sample(float factor, bool isFinished);
  // Steps the tween by this frame's delta (what Update does).
  void Step();

  // Resets to play once over duration from factor 0, linear, no callbacks, enabled (BeginTween).
  void PrepareBeginPublic(float duration);

  virtual void SetStartToCurrentValue() {}
  virtual void SetEndToCurrentValue() {}

  void Start() override { Step(); }
  void Update() override { Step(); }
  std::string_view TypeName() const override { return "Tween"; }

 protected:
  // Called with the shaped factor.
  virtual void OnUpdate(float factor, bool isFinished) = 0;

 private:
  bool started_ = false;
  double startTime_ = 0;
  float amountPerDelta_ = 1000;
  float factor_ = 0;
};

// Adds (or reuses the group-0) tween T on object, ready to play once for `duration`.
template <class T>
T* BeginTween(Object* object, float duration) {
  if (!object) return nullptr;
  T* tween = nullptr;
  for (T* t : object->GetComponents<T>())
    if (t->tweenGroup == 0) {
      tween = t;
      break;
    }
  if (!tween) tween = object->AddComponent<T>();
  tween->PrepareBeginPublic(duration);
  return tween;
}

}  // namespace engine::ui
