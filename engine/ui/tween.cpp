/*
 * Advances a factor by frame time, shapes it by easing and curve, and hands the result to OnUpdate
 * of the concrete tween. Step does the timing and the end, loop or turn-back handling, then calls
 * Sample for the shaping. The sign of amountPerDelta_ carries the direction, and its size is
 * worked out again from duration on each active step. Clearing started_ makes the next Step wait
 * for the delay again.
 */
#include "engine/ui/tween.h"

#include <cmath>
#include <numbers>

#include "engine/core/time.h"
#include "engine/ui/current_scope.h"

namespace engine::ui {

Tween* Tween::current = nullptr;

namespace {
// Four parabola pieces, each meeting the next near 1. At 1 the last gives 7.5625 * 0.04545² +
// 0.984375 = 1.
float BounceLogic(float val) {
  if (val < 0.363636f) return 7.5685f * val * val;
  if (val < 0.727272f) {
    val -= 0.545454f;
    return 7.5625f * val * val + 0.75f;
  }
  if (val < 0.90909f) {
    val -= 0.818181f;
    return 7.5625f * val * val + 0.9375f;
  }
  val -= 0.9545454f;
  return 7.5625f * val * val + 0.984375f;
}
float TweenClamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

Tween::Tween() = default;

float Tween::amountPerDelta() const {
  // Avoids dividing by zero; otherwise a duration of 0.5 gives 2 per second, negative in reverse.
  if (duration == 0) return 1000;
  float apd = 1.0f / duration;
  return amountPerDelta_ < 0 ? -apd : apd;
}

void Tween::SetTweenFactor(float f) { factor_ = TweenClamp01(f); }

void Tween::Step() {
  bool real = ignoreTimeScale;
  double delta = real ? Time::unscaledDeltaTime() : Time::deltaTime();
  double time = real ? Time::unscaledTime() : Time::time();
  if (!started_) {
    // The first step only fixes the start time, so time that passed before the tween began does
    // not move it.
    delta = 0;
    started_ = true;
    startTime_ = time + delay;
  }
  if (time < startTime_) return;
  amountPerDelta_ = amountPerDelta();
  factor_ += duration == 0 ? 1.0f : amountPerDelta_ * static_cast<float>(delta);
  if (style == Style::Loop) {
    if (factor_ > 1) factor_ -= std::floor(factor_);
  } else if (style == Style::PingPong) {
    if (factor_ > 1) {
      // Overshoot is reflected: 1.25 becomes 0.75 and the direction turns.
      factor_ = 1 - (factor_ - std::floor(factor_));
      amountPerDelta_ = -amountPerDelta_;
    } else if (factor_ < 0) {
      factor_ = -factor_;
      factor_ -= std::floor(factor_);
      amountPerDelta_ = -amountPerDelta_;
    }
  }
  if (style == Style::Once && (duration == 0 || factor_ > 1 || factor_ < 0)) {
    factor_ = TweenClamp01(factor_);
    Sample(factor_, true);
    // Disabled before onFinished runs, so a callback that plays the tween again is not undone.
    SetEnabled(false);
    if (!current) {
      CurrentScope<Tween> scope(current, this);
      onFinished();
    }
  } else {
    Sample(factor_, false);
  }
}

void Tween::Sample(float factor, bool isFinished) {
  float val = TweenClamp01(factor);
  constexpr float pi = std::numbers::pi_v<float>;
  switch (method) {
    case Method::Linear: break;
    case Method::EaseIn:
      // At 0.5 this gives about 0.29, or 0.086 when steeper.
      val = 1 - std::sin(0.5f * pi * (1 - val));
      if (steeperCurves) val *= val;
      break;
    case Method::EaseOut:
      val = std::sin(0.5f * pi * val);
      if (steeperCurves) {
        val = 1 - val;
        val = 1 - val * val;
      }
      break;
    case Method::EaseInOut: {
      constexpr float pi2 = pi * 2;
      if (steeperCurves) {
        // Maps to -1..1, eases each half and maps back: 0.25 becomes -0.5, then -0.75, then 0.125.
        val = val * 2 - 1;
        float sign = val < 0 ? -1.0f : 1.0f;
        val = 1 - std::fabs(val);
        val = 1 - val * val;
        val = sign * val * 0.5f + 0.5f;
      } else {
        val = val - std::sin(val * pi2) / pi2;
      }
      break;
    }
    case Method::BounceIn: val = BounceLogic(val); break;
    case Method::BounceOut: val = 1 - BounceLogic(1 - val); break;
  }
  OnUpdate(animationCurve.empty() ? val : animationCurve.Evaluate(val), isFinished);
}

// Continues from the present factor. Only a disabled tween starts its delay over.
void Tween::Play(bool forward) {
  amountPerDelta_ = std::fabs(amountPerDelta());
  if (!forward) amountPerDelta_ = -amountPerDelta_;
  if (!enabled()) {
    SetEnabled(true);
    started_ = false;
  }
  Step();
}

// Turns toward 0 from any factor above 0, and forward from 0.
void Tween::Toggle() {
  if (factor_ > 0) amountPerDelta_ = -amountPerDelta();
  else amountPerDelta_ = std::fabs(amountPerDelta());
  SetEnabled(true);
}

void Tween::ResetToBeginning() {
  started_ = false;
  factor_ = amountPerDelta_ < 0 ? 1.0f : 0.0f;
  Sample(factor_, false);
}

void Tween::ResetToEnd() {
  started_ = false;
  factor_ = amountPerDelta_ < 0 ? 0.0f : 1.0f;
  Sample(factor_, false);
}

void Tween::PrepareBeginPublic(float d) {
  started_ = false;
  duration = d;
  factor_ = 0;
  // Needs the new duration first; fabs drops a reverse direction left by an earlier run.
  amountPerDelta_ = std::fabs(amountPerDelta());
  style = Style::Once;
  method = Method::Linear;
  animationCurve = Curve::Linear01();
  onFinished.Clear();
  SetEnabled(true);
}

}  // namespace engine::ui
