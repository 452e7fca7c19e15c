/*
 * Turns the sampled curve values into changes on transforms, widgets, materials, sprites, clips
 * and callbacks. The base timeline calls Interpolate, and types with a pair of endpoints use the
 * curve value as the weight between them. The Animate methods start a play and then store new
 * endpoints, while OnPlay and OnStartPlay let some types look up their widgets first. The CopyTo
 * overrides copy the shared settings and then the fields of their own type. The clip animator also
 * runs a separate delay, play and interval cycle from OnUpdate.
 */
#include "src/ui/fx/quill_animators.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/atlas.h"

using engine::Vec3;

namespace {

// The weight is not limited, so a curve may overshoot: from 10 to 20, a value of 1.2 gives 22.
// Callers that must stay between the endpoints apply Clamp01 first.
float Free(float initial, float target, float v) { return target * v + (1 - v) * initial; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Each axis follows its own channel, so v must hold at least three values.
Vec3 Free3(Vec3 a, Vec3 b, const std::vector<float>& v) {
  return {Free(a.x, b.x, v[0]), Free(a.y, b.y, v[1]), Free(a.z, b.z, v[2])};
}

// Widgets on the object and its active descendants.
std::vector<engine::ui::Widget*> ActiveWidgets(engine::Object& o) {
  return o.GetComponentsInChildren<engine::ui::Widget>(false);
}

// If the other animator is of a different type, the cast gives null and nothing is copied here;
// the shared settings have been copied by then.
template <class T>
void CopyIfSame(QuillAnimator& target, const std::function<void(T&)>& copy) {
  if (auto* t = dynamic_cast<T*>(&target)) copy(*t);
}

}  // namespace

// ---- movement ----

Vec3 QuillMovementAnimator::Current() {
  engine::Transform& t = Target()->transform();
  return UseWorldSpacePosition ? t.position() : t.localPosition();
}

void QuillMovementAnimator::Put(Vec3 p) {
  engine::Transform& t = Target()->transform();
  // The present z is read in the same space that is written below, so without IncludeZ the depth
  // stays where other code put it.
  if (!IncludeZ) p.z = Current().z;
  if (UseWorldSpacePosition) t.SetPosition(p);
  else t.SetLocalPosition(p);
}

void QuillMovementAnimator::Interpolate(const std::vector<float>& v) { Put(Free3(InitialPosition, TargetPosition, v)); }

// Play runs before the endpoints change, so a running play that gets switched out finishes at its
// own target, and a refused call leaves the running endpoints alone.
void QuillMovementAnimator::Animate(Vec3 initial, Vec3 target) {
  if (!Play()) return;
  InitialPosition = initial;
  TargetPosition = target;
}

void QuillMovementAnimator::MoveTo(Vec3 target) {
  // Read before Animate, because Play may finish a running move and jump to that move's end. With
  // the position stored first, the new run starts from where the target stood at the call.
  InitialPosition = Current();
  Animate(InitialPosition, target);
}

void QuillMovementAnimator::ResetToStaticState() { Put(StaticPosition); }

void QuillMovementAnimator::CopyTo(QuillAnimator& target) {
  QuillAnimator::CopyTo(target);
  CopyIfSame<QuillMovementAnimator>(target, [this](QuillMovementAnimator& t) {
    t.InitialPosition = InitialPosition, t.TargetPosition = TargetPosition, t.StaticPosition = StaticPosition;
    t.UseWorldSpacePosition = UseWorldSpacePosition, t.IncludeZ = IncludeZ;
  });
}

// ---- scaling ----

void QuillScalingAnimator::Interpolate(const std::vector<float>& v) {
  Target()->transform().SetLocalScale(Free3(InitialScale, TargetScale, v));
}

void QuillScalingAnimator::Animate(Vec3 initial, Vec3 target) {
  if (!Play()) return;
  InitialScale = initial;
  TargetScale = target;
}

// The present scale is taken as an argument, so it is read before Play can finish an earlier run
// and change it.
void QuillScalingAnimator::ScaleTo(Vec3 target) { Animate(Target()->transform().localScale(), target); }

void QuillScalingAnimator::ResetToStaticState() { Target()->transform().SetLocalScale(StaticScale); }

void QuillScalingAnimator::CopyTo(QuillAnimator& target) {
  QuillAnimator::CopyTo(target);
  CopyIfSame<QuillScalingAnimator>(target, [this](QuillScalingAnimator& t) {
    t.InitialScale = InitialScale, t.TargetScale = TargetScale;
  });
}

// ---- rotation ----

void QuillEulerRotationAnimator::Interpolate(const std::vector<float>& v) {
  // Angles are blended axis by axis and only then turned into a rotation, so the path follows the
  // numbers and not the shortest arc: from 0 to 300, a weight of 0.5 gives 150.
  Target()->transform().SetRotation(engine::Quat::Euler(Free3(InitialRotation_Angle, TargetRotation_Angle, v)));
}

void QuillEulerRotationAnimator::Animate(Vec3 initial, Vec3 target) {
  if (!Play()) return;
  InitialRotation_Angle = initial;
  TargetRotation_Angle = target;
}

// Angles read back from a rotation can differ from those last written, as several sets of angles
// describe the same rotation.
void QuillEulerRotationAnimator::RotateTo(Vec3 target) { Animate(Target()->transform().rotation().EulerAngles(), target); }

void QuillEulerRotationAnimator::ResetToStaticState() {
  Target()->transform().SetRotation(engine::Quat::Euler(StaticRotation_Angle));
}

void QuillEulerRotationAnimator::CopyTo(QuillAnimator& target) {
  QuillAnimator::CopyTo(target);
  CopyIfSame<QuillEulerRotationAnimator>(target, [this](QuillEulerRotationAnimator& t) {
    t.InitialRotation_Angle = InitialRotation_Angle, t.TargetRotation_Angle = TargetRotation_Angle;
    t.StaticRotation_Angle = StaticRotation_Angle;
  });
}

// ---- widget alpha ----

void QuillWidgetAlphaAnimator::OnStartPlay() {
  // Looked up when the delay has ended, so without UseInitAlpha the fade starts from the alpha the
  // widget has at that moment, not the one it had when Play was called.
  m_Widget = Target()->GetComponent<engine::ui::Widget>();
  if (!UseInitAlpha && m_Widget) m_InitColor = m_Widget->alpha();
}

void QuillWidgetAlphaAnimator::Interpolate(const std::vector<float>& v) {
  // On a first play there is no widget until OnStartPlay has run, so the evaluation inside Play
  // writes nothing.
  if (!m_Widget) return;
  const float start = UseInitAlpha ? InitAlpha : m_InitColor;
  m_Widget->SetAlpha(start + (TargetAlpha - start) * v[0]);
}

void QuillWidgetAlphaAnimator::Animate(float initial, float target) {
  if (!Play()) return;
  InitAlpha = initial;
  TargetAlpha = target;
}

void QuillWidgetAlphaAnimator::ResetToStaticState() {
  // Does its own lookup, so it also works on an animator that has never played.
  m_Widget = Target()->GetComponent<engine::ui::Widget>();
  if (m_Widget) m_Widget->SetAlpha(StaticAlpha);
}

void QuillWidgetAlphaAnimator::CopyTo(QuillAnimator& target) {
  QuillAnimator::CopyTo(target);
  CopyIfSame<QuillWidgetAlphaAnimator>(target, [this](QuillWidgetAlphaAnimator& t) {
    t.InitAlpha = InitAlpha, t.TargetAlpha = TargetAlpha;
  });
}

// ---- widget colour ----

void QuillWidgetColorAnimator::OnPlay() {
  // The list is rebuilt for each play and holds references that are checked before use. Widgets
  // added or activated during a play keep their colour until the next one.
  m_Widget.clear();
  for (auto* w : ActiveWidgets(*Target())) m_Widget.emplace_back(w);
}

void QuillWidgetColorAnimator::Interpolate(const std::vector<float>& v) {
  // Weights are clamped here, so a curve value of 1.2 counts as 1 and no channel leaves the range
  // between its two endpoints.
  const engine::Color c{Free(InitialColor.r, TargetColor.r, Clamp01(v[0])),
                        Free(InitialColor.g, TargetColor.g, Clamp01(v[1])),
                        Free(InitialColor.b, TargetColor.b, Clamp01(v[2])),
                        Free(InitialColor.a, TargetColor.a, Clamp01(v[3]))};
  for (auto& w : m_Widget)
    if (w) w->SetColor(c);
}

void QuillWidgetColorAnimator::ResetToStaticState() {
  for (auto* w : ActiveWidgets(*Target())) w->SetColor(StaticColor);
}

void QuillHSVAnimator::Interpolate(const std::vector<float>& v) {
  auto* w = Target()->GetComponent<engine::ui::Widget>();
  engine::assets::Material* m = w ? w->MaterialInstance() : nullptr;
  // A target without a widget, or a widget without a material instance, is left alone. The
  // property names below have to match those of the shader in use.
  if (!m) return;
  m->SetFloat("_HueShift", Free(initH, targetH, Clamp01(v[0])));
  m->SetFloat("_Sat", Free(initS, targetS, Clamp01(v[1])));
  m->SetFloat("_Val", Free(initV, targetV, Clamp01(v[2])));
  m->SetFloat("_Alpha", Free(initA, targetA, Clamp01(v[3])));
}

// ---- widget depth and size ----

void QuillWidgetDepthAnimator::Interpolate(const std::vector<float>& v) {
  // Depth is a whole number, so the blend is rounded to the nearest one. In the default rounding
  // mode halves go to the even side: 0 to 5 at 0.5 is 2.5 and becomes 2.
  if (auto* w = Target()->GetComponent<engine::ui::Widget>())
    w->SetDepth(static_cast<int>(std::nearbyint(Free(InitDepth, TargetDepth, v[0]))));
}

void QuillWidgetDepthAnimator::ResetToStaticState() {
  for (auto* w : ActiveWidgets(*Target())) w->SetDepth(static_cast<int>(std::nearbyint(StaticDepth)));
}

// Width follows the first channel and height the second. The cast drops the fraction instead of
// rounding: from 100 to 201, a weight of 0.5 gives 150.5 and is set as 150.
void QuillWidgetDimenAnimator::Interpolate(const std::vector<float>& v) {
  if (auto* w = Target()->GetComponent<engine::ui::Widget>())
    w->SetDimensions(static_cast<int>(Free(InitDimension.x, TargetDimension.x, v[0])),
                     static_cast<int>(Free(InitDimension.y, TargetDimension.y, v[1])));
}

void QuillWidgetDimenAnimator::ResetToStaticState() {
  for (auto* w : ActiveWidgets(*Target()))
    w->SetDimensions(static_cast<int>(StaticDimension.x), static_cast<int>(StaticDimension.y));
}

// ---- sprite frames ----

void QuillSpriteAnimator::SetNamePrefix(const std::string& prefix) {
  if (prefix == mPrefix) return;
  mPrefix = prefix;
  BuildList();
}

void QuillSpriteAnimator::BuildList() {
  // Set even when there is no atlas, so Interpolate does not repeat the search every frame; a new
  // prefix triggers the next attempt.
  mBuilt = true;
  if (!mSprite) mSprite = Target()->GetComponent<engine::ui::Sprite>();
  mSpriteNames.clear();
  engine::ui::Atlas* atlas = mSprite ? mSprite->atlas() : nullptr;
  if (!atlas) return;
  for (const std::string& name : atlas->GetListOfSprites())
    if (mPrefix.empty() || name.starts_with(mPrefix)) mSpriteNames.push_back(name);
  // Frames play in name order, compared character by character: run10 comes before run2, so
  // numbered frames need leading zeros.
  std::sort(mSpriteNames.begin(), mSpriteNames.end());
}

void QuillSpriteAnimator::Interpolate(const std::vector<float>& v) {
  if (!mBuilt) BuildList();
  const int count = static_cast<int>(mSpriteNames.size());
  // With 4 frames, 0.3 gives floor(1.2) = 1. A value of exactly 1 gives 4, one past the end, and
  // is mapped to frame 3 below. Values outside 0..1 that land on neither case keep the current
  // frame.
  const int index = static_cast<int>(std::floor(v[0] * static_cast<float>(count)));
  const int before = mIndex;
  if (index >= 0 && index < count) {
    if (index != mIndex) mIndex = index;
  } else if (index == count && count > 0 && mIndex != count - 1) {
    mIndex = count - 1;
  }
  // The sprite is touched only when the frame changes, and is then resized because frames may
  // differ in size.
  if (mIndex != before && mSprite && mIndex >= 0) {
    mSprite->SetSpriteName(mSpriteNames[static_cast<std::size_t>(mIndex)]);
    mSprite->MakePixelPerfect();
  }
}

void QuillSpriteAnimator::CopyTo(QuillAnimator& target) {
  QuillAnimator::CopyTo(target);
  CopyIfSame<QuillSpriteAnimator>(target, [this](QuillSpriteAnimator& t) {
    t.mSprite = mSprite, t.mPrefix = mPrefix, t.mIndex = mIndex;
  });
}

// ---- clip animation ----

void QuillAnimAnimator::Interpolate(const std::vector<float>& v) {
  // The curve sets the playback speed, not the position, so a value of 0 holds the clip still
  // while the timeline runs on.
  if (targetAnimation && targetAnimation->GetClip(animationName)) targetAnimation->speed = v[0];
}

void QuillAnimAnimator::OnPlay() {
  animInterop = 0;
  m_AnimState = AnimState::Delay;
}

void QuillAnimAnimator::OnStop() {
  if (auto* own = GetComponent<engine::world::ClipAnimation>()) own->Stop();
  m_AnimState = AnimState::Stop;
}

// Called after Step in every LateUpdate, whatever the base state is. When the base timeline
// finishes or is stopped, OnStop puts this cycle into Stop, where it idles until the next OnPlay.
void QuillAnimAnimator::OnUpdate() {
  float dt = getDeltaTime();
  const float cap = maxDeltaTime * engine::Time::timeScale();
  if (dt > cap) dt = cap;
  animInterop += dt;
  // Indexed by the numeric value of m_AnimState, so the order must match the AnimState enum.
  static constexpr const char* kNames[] = {"Delay", "Playing", "Interval", "Stop"};
  engine::Log::Debug("======");
  engine::Log::Debug(" Interop : " + std::to_string(animInterop) + ", State : " + kNames[static_cast<int>(m_AnimState)]);
  switch (m_AnimState) {
    case AnimState::Delay:
      if (animInterop > animation_delayTime) {
        animInterop = 0;
        m_AnimState = AnimState::Playing;
        // A clip that is already running is not restarted; the cycle just waits for it to end.
        if (targetAnimation && !targetAnimation->isPlaying()) {
          targetAnimation->Play(animationName);
          engine::Log::Debug("Play Animation!!!!");
        }
      }
      break;
    case AnimState::Playing:
      // The end of the clip is found by polling. A missing target counts as ended, so the cycle
      // keeps turning without it.
      if (!targetAnimation || !targetAnimation->isPlaying()) {
        animInterop = 0;
        m_AnimState = AnimState::Interval;
      }
      break;
    case AnimState::Interval:
      if (animInterop > animation_intervalTime) {
        animInterop = 0;
        // The next round passes through Delay again, so the gap between two plays is the interval
        // plus the delay: 1 and 0.5 make about 1.5 seconds.
        m_AnimState = AnimState::Delay;
      }
      break;
    case AnimState::Stop: break;
  }
}

void QuillAnimAnimator::ResetToStaticState() {
  if (targetAnimation) targetAnimation->Stop();
}

void QuillAnimAnimator::CopyTo(QuillAnimator& target) {
  QuillAnimator::CopyTo(target);
  CopyIfSame<QuillAnimAnimator>(target, [this](QuillAnimAnimator& t) {
    t.animationName = animationName, t.targetAnimation = targetAnimation;
    t.animation_delayTime = animation_delayTime, t.animation_intervalTime = animation_intervalTime;
  });
}

// ---- delegate ----

void QuillDelegateAnimator::Interpolate(const std::vector<float>& v) {
  // All three components share the first channel, so one curve drives the whole vector and the
  // callbacks receive one, two or three parts of it.
  const Vec3 x{Free(InitialValue.x, TargetValue.x, v[0]), Free(InitialValue.y, TargetValue.y, v[0]),
               Free(InitialValue.z, TargetValue.z, v[0])};
  if (DoAction1) DoAction1(x.x);
  if (DoAction2) DoAction2({x.x, x.y});
  if (DoAction3) DoAction3(x);
}

void QuillDelegateAnimator::Animate(Vec3 initial, Vec3 target) {
  if (!Play()) return;
  InitialValue = initial;
  TargetValue = target;
}

void QuillDelegateAnimator::CopyTo(QuillAnimator& target) {
  QuillAnimator::CopyTo(target);
  CopyIfSame<QuillDelegateAnimator>(target, [this](QuillDelegateAnimator& t) {
    t.InitialValue = InitialValue, t.TargetValue = TargetValue;
  });
}

// Needs the animator on the same object. The bar is looked up once, so a later SetTarget on the
// animator does not redirect it.
void QuillDelegateAniProgressBarValue::Awake() {
  auto* animator = GetComponent<QuillDelegateAnimator>();
  engine::Object* target = animator ? animator->Target() : nullptr;
  auto* bar = target ? target->GetComponent<engine::ui::ProgressBar>() : nullptr;
  if (!bar) return;
  m_ProgressBar = bar;
  engine::Ref<engine::ui::ProgressBar> ref(bar);
  // The callback holds a checked reference, so it does nothing once the bar is gone, even if the
  // animator plays on.
  animator->DoAction1 = [ref](float v) {
    if (ref) ref->SetValue(v);
  };
}

void QuillDelegateAniSpriteFillAmount::Awake() {
  auto* animator = GetComponent<QuillDelegateAnimator>();
  engine::Object* target = animator ? animator->Target() : nullptr;
  auto* sprite = target ? target->GetComponent<engine::ui::Sprite>() : nullptr;
  if (!sprite) return;
  m_Sprite = sprite;
  engine::Ref<engine::ui::Sprite> ref(sprite);
  // DoAction1 is a single slot, so this replaces a callback set earlier. With both helper
  // components on one object, the one that wakes last takes effect.
  animator->DoAction1 = [ref](float v) {
    if (ref) ref->SetFillAmount(v);
  };
}
