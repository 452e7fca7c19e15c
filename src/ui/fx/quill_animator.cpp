/*
 * Moves animators along their timelines and plays groups of them. Each LateUpdate runs Step, which
 * adds the capped frame time to interpolationArg_, chooses the next state and passes a normalised
 * time to Evaluate, which samples the curves and hands the values to the subclass. Play, Stop,
 * Finish and ResetToInitialState change the same state and time from outside. The commander starts
 * all animators below it and listens to the longest one through OnStateChanged.
 */
#include "src/ui/fx/quill_animator.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {
bool AlmostZero(float v) { return std::fabs(v) < 1e-6f; }
}  // namespace

QuillAnimator::QuillAnimator(int curveCount) : args_(static_cast<std::size_t>(curveCount), 0.0f) {
  for (int i = 0; i < curveCount; ++i) curves_.push_back(std::make_shared<CurveWrapper>());
}

engine::Object* QuillAnimator::Target() {
  if (!target_) target_ = &object();
  return target_.get();
}

// state_ changes before the listener runs, so a listener that asks State() sees the new value.
// Setting the current state again notifies nobody.
void QuillAnimator::SetState(EState s) {
  if (s == state_) return;
  const EState old = state_;
  state_ = s;
  if (OnStateChanged) {
    StateListener listener = OnStateChanged;  // the listener may replace itself
    listener(*this, old, s);
  }
}

void QuillAnimator::Evaluate(float t) {
  // A null curve yields 0, and channels beyond the curve list keep their last value.
  for (std::size_t i = 0; i < args_.size() && i < curves_.size(); ++i)
    args_[i] = curves_[i] ? curves_[i]->Curve.Evaluate(t) : 0;
  Interpolate(args_);
}

bool QuillAnimator::Play() {
  if (IsPlaying()) {
    switch (BlendingMode) {
      case EBlendingMode::IGNORE_LATTER: return false;
      // The old run writes its end values and fires its finish callback before the new run begins.
      case EBlendingMode::SWITCH_TO_LATTER: Finish(); break;
      case EBlendingMode::THROW_EXCEPTION: return false;  // reported nowhere, as the assert helper does
    }
  }
  interpolationArg_ = 0;
  // Must come before Evaluate, since subclasses prepare here what Interpolate writes to, such as
  // the colour animator's widget list.
  OnPlay();
  Evaluate(0);
  SetState(EState::DELAY);
  return true;
}

// Leaves the target at its last values and keeps DisposableOnFinish waiting for a later Finish.
void QuillAnimator::Stop() {
  interpolationArg_ = 0;
  SetState(EState::STOP);
  OnStop();
}

void QuillAnimator::Finish() {
  interpolationArg_ = 0;
  Evaluate(1);
  SetState(EState::STOP);
  OnStop();
  // Moved out and cleared first, so the callback can start another play or install a new callback
  // without losing it.
  auto done = std::move(DisposableOnFinish);
  DisposableOnFinish = nullptr;
  if (done) done(*this);
}

void QuillAnimator::ResetToInitialState() {
  interpolationArg_ = 0;
  Evaluate(0);
  SetState(EState::STOP);
}

void QuillAnimator::DupCurve(int index) {
  if (index < 0 || index >= static_cast<int>(curves_.size()) || !curves_[static_cast<std::size_t>(index)]) return;
  const engine::Curve source = curves_[static_cast<std::size_t>(index)]->Curve;
  for (std::size_t i = 0; i < curves_.size(); ++i)
    if (static_cast<int>(i) != index) curves_[i] = std::make_shared<CurveWrapper>(CurveWrapper{source});
}

void QuillAnimator::CopyTo(QuillAnimator& t) {
  // Target() resolves the fallback first, so the copy drives the source's object and not its own.
  t.SetTarget(Target());
  t.BlendingMode = BlendingMode;
  t.LoopMode = LoopMode;
  for (std::size_t i = 0; i < curves_.size() && i < t.curves_.size(); ++i) t.curves_[i] = curves_[i];
  t.AnimationDelay = AnimationDelay;
  t.AnimationLength = AnimationLength;
  t.LoopInterval = LoopInterval;
  t.maxDeltaTime = maxDeltaTime;
  t.AutoPlay = AutoPlay;
}

float QuillAnimator::getDeltaTime() {
  if (TimerMode == ETimerMode::ENGINE_TIMER) return engine::Time::deltaTime();
  // Each call uses up the time since the previous one. The first measures from 0 and is huge, so
  // callers must cap it.
  const std::int64_t now = engine::Time::WallUtcMilliseconds();
  const float dt = static_cast<float>(static_cast<double>(now - prevUpdateMs_) / 1000.0);
  prevUpdateMs_ = now;
  return dt;
}

void QuillAnimator::Start() {
  if (AutoPlay) Play();
}

void QuillAnimator::LateUpdate() {
  Step();
  OnUpdate();
}

void QuillAnimator::OnDestroy() {
  OnStateChanged = nullptr;
  DisposableOnFinish = nullptr;
}

void QuillAnimator::Step() {
  if (!IsPlaying() || AlmostZero(AnimationLength)) return;
  float dt = getDeltaTime();
  // With a cap of 0.1 and a time scale of 1, a 0.5 s frame counts as 0.1 s. At a time scale of 0
  // the timeline stands still, in system timer mode too.
  const float cap = maxDeltaTime * engine::Time::timeScale();
  if (dt > cap) dt = cap;
  switch (state_) {
    case EState::DELAY:
      // A delay of 0 moves on at the first step that has time.
      if (AlmostZero(AnimationDelay)) interpolationArg_ = dt > 0 ? 2.0f : interpolationArg_;
      else interpolationArg_ += dt / AnimationDelay;
      if (interpolationArg_ > 1) {
        interpolationArg_ = 0;
        OnStartPlay();
        SetState(EState::PLAY);
      }
      break;
    case EState::PLAY:
      interpolationArg_ += dt / AnimationLength;
      if (interpolationArg_ < 1) {
        Evaluate(interpolationArg_);
      } else if (LoopMode == ELoopMode::ONCE) {
        Finish();
      } else if (LoopMode == ELoopMode::LOOP) {
        interpolationArg_ = 0;
        Evaluate(1);
        SetState(EState::INTERVAL);
      } else {
        // Reflects the overshoot: 1.2 becomes 0.8, so the way back has already used that time.
        interpolationArg_ = 2 - interpolationArg_;
        Evaluate(interpolationArg_);
        SetState(EState::PINGPONG);
      }
      break;
    case EState::PINGPONG:
      interpolationArg_ -= dt / AnimationLength;
      if (interpolationArg_ > 0) {
        Evaluate(interpolationArg_);
      } else {
        interpolationArg_ = 0;
        Evaluate(0);
        SetState(EState::INTERVAL);
      }
      break;
    case EState::INTERVAL:
      // Nothing is evaluated during the interval, so a LOOP rests on its end values and a PINGPONG
      // on its start values.
      if (!AlmostZero(LoopInterval)) {
        interpolationArg_ += dt / LoopInterval;
        if (interpolationArg_ <= 1) break;
      }
      interpolationArg_ = 0;
      OnStartPlay();
      SetState(EState::PLAY);
      break;
    case EState::STOP: break;
  }
}

// ---- group player ----

float QuillAnimatorTotalCommander::GetAnimationLength(const QuillAnimator& a) {
  // A delay of 0.2, a length of 0.5 and an interval of 0.3 give 0.7 for ONCE and 1.0 otherwise;
  // the way back of a PINGPONG is not counted.
  float length = a.AnimationDelay + a.AnimationLength;
  if (a.LoopMode != QuillAnimator::ELoopMode::ONCE) length += a.LoopInterval;
  return length;
}

std::vector<QuillAnimator*> QuillAnimatorTotalCommander::Animators() const {
  return GetComponentsInChildren<QuillAnimator>(true);
}

float QuillAnimatorTotalCommander::GetAnimationLength() const {
  float longest = 0;
  for (QuillAnimator* a : Animators()) longest = std::max(longest, GetAnimationLength(*a));
  return longest;
}

bool QuillAnimatorTotalCommander::IsPlaying() const {
  for (QuillAnimator* a : Animators())
    if (a->IsPlaying()) return true;
  return false;
}

void QuillAnimatorTotalCommander::DropListener() {
  if (_critical) _critical->OnStateChanged = nullptr;
  _critical.reset();
}

void QuillAnimatorTotalCommander::PlayAll(std::function<void()> callback) {
  DropListener();
  QuillAnimator* critical = nullptr;
  // Starts below 0 so that an animator of total length 0 can still be chosen.
  float longest = -1;
  for (QuillAnimator* a : Animators()) {
    a->OnStateChanged = nullptr;
    a->ResetToInitialState();
    a->Play();
    const float length = GetAnimationLength(*a);
    if (length > longest) longest = length, critical = a;
  }
  if (!critical) {
    engine::Log::Error("Cannot find criticle QuillAnimator");
    return;
  }
  _critical = critical;
  _playFinishedCallback = std::move(callback);
  engine::Ref<QuillAnimatorTotalCommander> self(this);
  critical->OnStateChanged = [self](QuillAnimator& a, QuillAnimator::EState old, QuillAnimator::EState) {
    // Leaving PLAY ends the wait, whether for STOP, INTERVAL or PINGPONG, so looping animators
    // report too.
    if (old != QuillAnimator::EState::PLAY || !self) return;
    // SetState runs a copy of this listener, so the captured self outlives the clearing here.
    a.OnStateChanged = nullptr;
    self->_critical.reset();
    auto done = std::move(self->_playFinishedCallback);
    self->_playFinishedCallback = nullptr;
    if (done) done();
  };
}

void QuillAnimatorTotalCommander::StopAll() {
  for (QuillAnimator* a : Animators()) a->Stop();
}

void QuillAnimatorTotalCommander::ResetAll() {
  for (QuillAnimator* a : Animators()) a->ResetToInitialState();
}

void QuillAnimatorTotalCommander::FinishAll() {
  for (QuillAnimator* a : Animators()) a->Finish();
}

void QuillAnimatorTotalCommander::OnDisable() {
  if (_critical) _critical->OnStateChanged = nullptr;
  _critical.reset();
}

void QuillAnimatorTotalCommander::OnDestroy() {
  DropListener();
  _playFinishedCallback = nullptr;
}
