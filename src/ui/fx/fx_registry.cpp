/*
 * Ties the names used in template data to the C++ effect components, so a loader can create them,
 * fill their fields from JSON and copy them. FxComponentRegistry is the way in: it brings in the
 * UI components, then adds the particle, world sprite and effect groups to the one global
 * registry, skipping a group whose marker type is already known. RegisterFxComponents lists the
 * effect types, and the curve animators pass through AnimatorFields for their shared settings
 * before their own are chained on. Curve data goes through ReadCurve, which answers malformed
 * input with an error Status.
 */
#include "src/ui/fx/fx_registry.h"

#include "engine/fx/register.h"
#include "engine/world/register.h"
#include "src/ui/fx/quill_animators.h"
#include "src/ui/fx/skeleton_resources.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/fx/sprk_item.h"
#include "src/ui/fx/sprk_typewriter_effect.h"
#include "src/ui/fx/ui_animation_helper.h"
#include "src/ui/ui_components.h"

namespace {

using engine::assets::Error;
using engine::assets::FieldContext;
using engine::assets::Status;
using engine::assets::Json;

// [[time, value(, in, out)], ...] into a curve.
Status ReadCurve(const Json& j, engine::Curve& out) {
  // An empty array is accepted and gives a curve without keys. The result is assigned only after
  // the whole list has been read, so on an error the caller's curve keeps its earlier keys.
  if (!j.is_array()) return Error{"expected an array of keys [time, value, in, out]"};
  std::vector<engine::Keyframe> keys;
  for (const Json& k : j) {
    // Two to four numbers are allowed: [0, 1] sets time and value and leaves both tangents at the
    // Keyframe defaults, and [0, 1, 2] sets the in tangent as well.
    if (!k.is_array() || k.size() < 2 || k.size() > 4) return Error{"a key is [time, value(, in, out)]"};
    engine::Keyframe key;
    // Maps a position in the JSON key to a member, so the order of this table is the data format.
    // The size check above keeps the index below 4.
    float* parts[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
    for (std::size_t i = 0; i < k.size(); ++i) {
      if (!k[i].is_number()) return Error{"a key holds numbers"};
      *parts[i] = k[i].get<float>();
    }
    keys.push_back(key);
  }
  out = engine::Curve(std::move(keys));
  return {};
}

// The settings every animator shares; "curves" is one key list per channel, in channel order.
template <class T>
void AnimatorFields(engine::assets::ComponentTypeBuilder<T>& b) {
  // T has to derive from QuillAnimator, because the member pointers and Curves() come from there.
  b.Member("BlendingMode", &QuillAnimator::BlendingMode)
      .Member("TimerMode", &QuillAnimator::TimerMode)
      .Member("LoopMode", &QuillAnimator::LoopMode)
      .Member("AnimationDelay", &QuillAnimator::AnimationDelay)
      .Member("AnimationLength", &QuillAnimator::AnimationLength)
      .Member("LoopInterval", &QuillAnimator::LoopInterval)
      .Member("maxDeltaTime", &QuillAnimator::maxDeltaTime)
      .Member("AutoPlay", &QuillAnimator::AutoPlay)
      .RawField("curves", [](T& t, const Json& j, const FieldContext&) -> Status {
        // Fewer lists than channels is fine and leaves the remaining curves as they were. Too many
        // are refused before a curve is touched, for example four lists for an animator with three
        // channels.
        if (!j.is_array() || j.size() > t.Curves().size()) return Error{"expected at most one key list per channel"};
        // Lists are applied one at a time and the first bad one ends the loop, so an error in the
        // second list comes after the first curve has already been replaced.
        for (std::size_t i = 0; i < j.size(); ++i)
          if (Status s = ReadCurve(j[i], t.Curves()[i]->Curve); !s) return s;
        return {};
      })
      // A copy gets curves of its own with the same keys, and the target mapped into the copy.
      .Copy([](const T& from, T& to, const engine::assets::CopyContext& ctx) {
        // The keys are assigned inside the copy's existing wrappers instead of sharing the
        // pointers, so a later edit to one animator's curve does not reach the other.
        // QuillAnimator::CopyTo works the other way and shares the wrappers.
        auto& mine = to.Curves();
        const auto& theirs = from.Curves();
        for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i) mine[i]->Curve = theirs[i]->Curve;
        // realTarget() is used because it reports an unset target as null, where Target() would
        // settle on the source's own object. An unset target thus stays unset here, and the copy
        // later falls back to its own object.
        if (engine::Object* target = from.realTarget()) to.SetTarget(ctx.Map(target));
      });
}

// The strings are the names that template data refers to. Renaming a C++ type or member needs no
// data change as long as its string stays the same.
void RegisterFxComponents(engine::assets::ComponentRegistry& r) {
  using Q = QuillAnimator;
  // These are the types of the three enum settings bound in AnimatorFields. A new enumerator needs
  // a row here before data can name it.
  r.RegisterEnum<Q::EBlendingMode>({{"IGNORE_LATTER", Q::EBlendingMode::IGNORE_LATTER},
                                     {"SWITCH_TO_LATTER", Q::EBlendingMode::SWITCH_TO_LATTER},
                                     {"THROW_EXCEPTION", Q::EBlendingMode::THROW_EXCEPTION}});
  r.RegisterEnum<Q::ETimerMode>({{"ENGINE_TIMER", Q::ETimerMode::ENGINE_TIMER}, {"SYSTEM_TIMER", Q::ETimerMode::SYSTEM_TIMER}});
  r.RegisterEnum<Q::ELoopMode>(
      {{"ONCE", Q::ELoopMode::ONCE}, {"LOOP", Q::ELoopMode::LOOP}, {"PINGPONG", Q::ELoopMode::PINGPONG}});

  // Takes the player of its own object when it wakes; its attachment caches are not copied.
  r.Register<SkeletonAnimSlotRegionChanger>("SkeletonAnimSlotRegionChanger");

  // The builder is kept in a local so that AnimatorFields can add the shared settings first and
  // the type's own members can follow on the same builder. The animators below repeat this
  // pattern.
  auto move = r.Register<QuillMovementAnimator>("QuillMovementAnimator");
  AnimatorFields(move);
  move.Member("InitialPosition", &QuillMovementAnimator::InitialPosition)
      .Member("TargetPosition", &QuillMovementAnimator::TargetPosition)
      .Member("StaticPosition", &QuillMovementAnimator::StaticPosition)
      .Member("UseWorldSpacePosition", &QuillMovementAnimator::UseWorldSpacePosition)
      .Member("IncludeZ", &QuillMovementAnimator::IncludeZ);
  auto scale = r.Register<QuillScalingAnimator>("QuillScalingAnimator");
  AnimatorFields(scale);
  scale.Member("InitialScale", &QuillScalingAnimator::InitialScale)
      .Member("TargetScale", &QuillScalingAnimator::TargetScale)
      .Member("StaticScale", &QuillScalingAnimator::StaticScale);
  auto rot = r.Register<QuillEulerRotationAnimator>("QuillEulerRotationAnimator");
  AnimatorFields(rot);
  rot.Member("InitialRotation_Angle", &QuillEulerRotationAnimator::InitialRotation_Angle)
      .Member("TargetRotation_Angle", &QuillEulerRotationAnimator::TargetRotation_Angle)
      .Member("StaticRotation_Angle", &QuillEulerRotationAnimator::StaticRotation_Angle);
  auto alpha = r.Register<QuillWidgetAlphaAnimator>("QuillWidgetAlphaAnimator");
  AnimatorFields(alpha);
  alpha.Member("InitAlpha", &QuillWidgetAlphaAnimator::InitAlpha)
      .Member("TargetAlpha", &QuillWidgetAlphaAnimator::TargetAlpha)
      .Member("StaticAlpha", &QuillWidgetAlphaAnimator::StaticAlpha)
      .Member("UseInitAlpha", &QuillWidgetAlphaAnimator::UseInitAlpha);
  auto colour = r.Register<QuillWidgetColorAnimator>("QuillWidgetColorAnimator");
  AnimatorFields(colour);
  colour.Member("InitialColor", &QuillWidgetColorAnimator::InitialColor)
      .Member("TargetColor", &QuillWidgetColorAnimator::TargetColor)
      .Member("StaticColor", &QuillWidgetColorAnimator::StaticColor);
  // Each channel has its own pair of floats, and a curve list in data must follow the order in
  // which Interpolate reads them: H, S, V, then A.
  auto hsv = r.Register<QuillHSVAnimator>("QuillHSVAnimator");
  AnimatorFields(hsv);
  hsv.Member("initH", &QuillHSVAnimator::initH)
      .Member("targetH", &QuillHSVAnimator::targetH)
      .Member("initS", &QuillHSVAnimator::initS)
      .Member("targetS", &QuillHSVAnimator::targetS)
      .Member("initV", &QuillHSVAnimator::initV)
      .Member("targetV", &QuillHSVAnimator::targetV)
      .Member("initA", &QuillHSVAnimator::initA)
      .Member("targetA", &QuillHSVAnimator::targetA);
  auto depth = r.Register<QuillWidgetDepthAnimator>("QuillWidgetDepthAnimator");
  AnimatorFields(depth);
  depth.Member("InitDepth", &QuillWidgetDepthAnimator::InitDepth)
      .Member("TargetDepth", &QuillWidgetDepthAnimator::TargetDepth)
      .Member("StaticDepth", &QuillWidgetDepthAnimator::StaticDepth);
  auto dimen = r.Register<QuillWidgetDimenAnimator>("QuillWidgetDimenAnimator");
  AnimatorFields(dimen);
  dimen.Member("InitDimension", &QuillWidgetDimenAnimator::InitDimension)
      .Member("TargetDimension", &QuillWidgetDimenAnimator::TargetDimension)
      .Member("StaticDimension", &QuillWidgetDimenAnimator::StaticDimension);
  auto frames = r.Register<QuillSpriteAnimator>("QuillSpriteAnimator");
  AnimatorFields(frames);
  // Goes through the setter and not a member pointer, because SetNamePrefix also rebuilds the list
  // of matching sprites. Writing the prefix alone would leave frames from the old prefix in use.
  frames.Field<std::string>("namePrefix", [](QuillSpriteAnimator& a, std::string p) { a.SetNamePrefix(p); })
      .Copy([](const QuillSpriteAnimator& from, QuillSpriteAnimator& to, const engine::assets::CopyContext&) {
        to.SetNamePrefix(from.namePrefix());
      });
  // Only the endpoints come from data. The DoAction callbacks are set by code, for instance by the
  // two QuillDelegateAni components registered below, which fill DoAction1 in Awake.
  auto delegate = r.Register<QuillDelegateAnimator>("QuillDelegateAnimator");
  AnimatorFields(delegate);
  delegate.Member("InitialValue", &QuillDelegateAnimator::InitialValue)
      .Member("TargetValue", &QuillDelegateAnimator::TargetValue);
  // The two animation_ times belong to the clip's own cycle in OnUpdate and are counted apart from
  // the AnimationDelay and LoopInterval of the shared settings.
  auto clip = r.Register<QuillAnimAnimator>("QuillAnimAnimator");
  AnimatorFields(clip);
  clip.Member("animationName", &QuillAnimAnimator::animationName)
      .Member("targetAnimation", &QuillAnimAnimator::targetAnimation)
      .Member("animation_delayTime", &QuillAnimAnimator::animation_delayTime)
      .Member("animation_intervalTime", &QuillAnimAnimator::animation_intervalTime);
  r.Register<QuillDelegateAniProgressBarValue>("QuillDelegateAniProgressBarValue");
  r.Register<QuillDelegateAniSpriteFillAmount>("QuillDelegateAniSpriteFillAmount");
  // Has no fields to bind, since it searches the objects below it for animators at each call and
  // keeps no list.
  r.Register<QuillAnimatorTotalCommander>("QuillAnimatorTotalCommander");

  r.Register<SprkUIItemWrapper>("SprkUIItemWrapper");
  r.Register<SprkUITweenItemX>("SprkUITweenItemX")
      .Member("CanScaleAnyway", &SprkUITweenItemX::CanScaleAnyway)
      .Member("onUpScale", &SprkUITweenItemX::onUpScale)
      .Member("onDownScale", &SprkUITweenItemX::onDownScale)
      .Member("tweenDuration", &SprkUITweenItemX::tweenDuration)
      .Member("canButtonBeHeldDown", &SprkUITweenItemX::canButtonBeHeldDown)
      .Member("useOnReleaseInsteadOfOnUp", &SprkUITweenItemX::useOnReleaseInsteadOfOnUp);
  r.Register<SprkTypewriterEffect>("SprkTypewriterEffect")
      .Member("charsPerSecond", &SprkTypewriterEffect::charsPerSecond)
      .Member("fadeInTime", &SprkTypewriterEffect::fadeInTime)
      .Member("delayOnPeriod", &SprkTypewriterEffect::delayOnPeriod)
      .Member("delayOnNewLine", &SprkTypewriterEffect::delayOnNewLine)
      .Member("scrollView", &SprkTypewriterEffect::scrollView)
      .Member("keepFullDimensions", &SprkTypewriterEffect::keepFullDimensions);
  r.Register<SoundFX>("SoundFX");
  using H = UIAnimationHelper;
  // Several keys carry an m_ prefix that the bound member lacks, such as m_TestDragEndColor for
  // testDragEndColor, so the key cannot be derived from the member name.
  r.Register<H>("UIAnimationHelper")
      .Member("m_ItemMoveSpeed", &H::m_ItemMoveSpeed)
      .Member("m_GroupAnimValidDuration", &H::m_GroupAnimValidDuration)
      .Member("m_TestCurve", &H::m_TestCurve)
      .Member("m_GOHighDepthLevelPanel", &H::m_GOHighDepthLevelPanel)
      .Member("m_EffectGroupAble", &H::effectGroupAble)
      .Member("m_StrPrefabItemName", &H::m_StrPrefabItemName)
      .Member("m_strPrefabDebris", &H::m_strPrefabDebris)
      .Member("m_PrefabCurrencyItemName", &H::m_PrefabCurrencyItemName)
      .Member("m_StrPrefabSprkFlowerName", &H::m_StrPrefabSprkFlowerName)
      .Member("m_StrPrefabSprkShopThingName", &H::m_StrPrefabSprkShopThingName)
      .Member("m_TestConsumeDuration", &H::m_TestConsumeDuration)
      .Member("m_TestConsumeOffset", &H::m_TestConsumeOffset)
      .Member("m_TestNormalMaturityDuration", &H::testNormalMaturityDuration)
      .Member("m_TestNormalMaturityYScale", &H::testNormalMaturityYScale)
      .Member("m_TestHoverMaturityDuration", &H::testHoverMaturityDuration)
      .Member("m_TestHoverMaturityYScale", &H::testHoverMaturityYScale)
      .Member("m_TestDragBeginScale", &H::testDragBeginScale)
      .Member("m_TestDragTweenDuration", &H::testDragTweenDuration)
      .Member("m_TestDragNormalColor", &H::testDragNormalColor)
      .Member("m_TestDragDisableColor", &H::testDragDisableColor)
      .Member("m_TestDragEndColor", &H::testDragEndColor)
      .Member("m_TestMaturityStartDelay", &H::m_TestMaturityStartDelay)
      .Member("m_UIMapScaleMin", &H::m_UIMapScaleMin)
      .Member("m_UIMapScaleMax", &H::m_UIMapScaleMax)
      .Member("m_IconAtlas", &H::m_IconAtlas);
  // Holds one curve directly, so its field is a single key list, [[0, 0], [1, 1]], without the
  // outer list per channel that the animators expect.
  r.Register<UIAnimationCurve>("UIAnimationCurve")
      .RawField("curve", [](UIAnimationCurve& c, const Json& j, const FieldContext&) { return ReadCurve(j, c.curve); })
      .Copy([](const UIAnimationCurve& from, UIAnimationCurve& to, const engine::assets::CopyContext&) { to.curve = from.curve; });
}

}  // namespace

const engine::assets::ComponentRegistry& FxComponentRegistry() {
  (void)UiComponentRegistry();  // the UI components first
  // Everything joins the process-wide registry, which is why InstallFxServices can call this for
  // its effect alone and drop the result.
  auto& global = engine::assets::ComponentRegistry::Global();
  // One type name stands for a whole group here, so a group that has already been added, by
  // whichever caller, is not registered twice.
  if (!global.Find("ParticleSystem")) engine::fx::RegisterComponents(global);
  if (!global.Find("SpriteRenderer")) engine::world::RegisterComponents(global);
  // QuillScalingAnimator must stay among the types of RegisterFxComponents: without it this lookup
  // would keep failing and each call would register the group again.
  if (!global.Find("QuillScalingAnimator")) RegisterFxComponents(global);
  return global;
}
