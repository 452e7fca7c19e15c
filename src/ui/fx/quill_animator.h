// Base of the curve-driven animators: each owns a fixed number of curves (one per channel) and
// runs a timeline of normalised time 0..1 over AnimationLength seconds after AnimationDelay,
// once, in a loop with LoopInterval between plays, or back and forth; after every step all curves
// are evaluated at that time and the subclass's Interpolate writes the values to its target. A
// frame's step is capped at maxDeltaTime x the time scale, so a long frame (back from the
// background) cannot jump a timeline. QuillAnimatorTotalCommander plays every animator under an
// object together and calls back once when the longest one's forward play has ended.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/curve.h"

class QuillAnimator : public engine::Component {
 public:
  enum class EState { STOP = 0, DELAY = 1, PLAY = 2, INTERVAL = 3, PINGPONG = 4 };
  enum class EBlendingMode { IGNORE_LATTER = 0, SWITCH_TO_LATTER = 1, THROW_EXCEPTION = 2 };
  enum class ETimerMode { ENGINE_TIMER = 0, SYSTEM_TIMER = 1 };
  enum class ELoopMode { ONCE = 0, LOOP = 1, PINGPONG = 2 };
  enum class TargetSetType { SingleSet = 0, SameLevelSet = 1, ChildrenSet = 2 };
  struct CurveWrapper {
    engine::Curve Curve;
  };
  using CurvePtr = std::shared_ptr<CurveWrapper>;
  using StateListener = std::function<void(QuillAnimator&, EState oldState, EState newState)>;

  TargetSetType targtSetType = TargetSetType::SingleSet;  // stored only
  EBlendingMode BlendingMode = EBlendingMode::SWITCH_TO_LATTER;
  ETimerMode TimerMode = ETimerMode::ENGINE_TIMER;
  ELoopMode LoopMode = ELoopMode::ONCE;
  float AnimationDelay = 0;
  float AnimationLength = 0.5f;
  float LoopInterval = 0;
  float maxDeltaTime = 0.1f;
  bool AutoPlay = false;
  StateListener OnStateChanged;
  // Called once by the next Finish, then forgotten.
  std::function<void(QuillAnimator&)> DisposableOnFinish;

  // Starts the timeline; false when refused (a running play with IGNORE_LATTER or
  // THROW_EXCEPTION). SWITCH_TO_LATTER first finishes the running play.
  bool Play();
  void Stop();
  // Jumps to the end: the values at 1, STOP, then the disposable finish callback.
  void Finish();
  void Pause() { bPause = true; }
  void Resume() { bPause = false; }
  bool IsPlaying() const { return state_ != EState::STOP && !bPause; }
  bool paused() const { return bPause; }
  void Sample(float timeArg) { Evaluate(timeArg); }
  void ResetToInitialState();
  virtual void ResetToStaticState() {}

  EState State() const { return state_; }
  float interpolationArg() const { return interpolationArg_; }
  // The target, falling back to (and remembering) the animator's own object.
  engine::Object* Target();
  void SetTarget(engine::Object* target) { target_ = target; }
  engine::Object* realTarget() const { return target_.get(); }
  std::vector<CurvePtr>& Curves() { return curves_; }
  const std::vector<CurvePtr>& Curves() const { return curves_; }
  void SetCurves(std::vector<CurvePtr> curves) { curves_ = std::move(curves); }
  // Every other curve becomes a copy of curves[index].
  void DupCurve(int index);
  // Copies the shared settings and the curve references to an animator of the same kind.
  virtual void CopyTo(QuillAnimator& target);

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "QuillAnimator"; }

 protected:
  explicit QuillAnimator(int curveCount);
  virtual void OnStop() {}
  virtual void OnPlay() {}
  virtual void OnStartPlay() {}
  virtual void OnUpdate() {}
  virtual void Interpolate(const std::vector<float>& args) = 0;
  // The frame's time step by the timer mode (not yet capped).
  float getDeltaTime();
  void SetState(EState s);

 private:
  void Evaluate(float t);
  void Step();

  engine::Ref<engine::Object> target_;
  std::vector<CurvePtr> curves_;
  std::vector<float> args_;
  EState state_ = EState::STOP;
  float interpolationArg_ = 0;
  bool bPause = false;
  std::int64_t prevUpdateMs_ = 0;  // wall clock of the last system-timer step
};

class QuillAnimatorTotalCommander : public engine::Component {
 public:
  static float GetAnimationLength(const QuillAnimator& animator);
  float GetAnimationLength() const;
  bool IsPlaying() const;
  // Resets and plays every animator below the object; callback runs once when the longest one
  // (the first of equals) ends its forward play.
  void PlayAll(std::function<void()> callback = {});
  void StopAll();
  void ResetAll();
  void FinishAll();

  void OnDisable() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "QuillAnimatorTotalCommander"; }

 private:
  std::vector<QuillAnimator*> Animators() const;
  void DropListener();
  engine::Ref<QuillAnimator> _critical;
  std::function<void()> _playFinishedCallback;
};
