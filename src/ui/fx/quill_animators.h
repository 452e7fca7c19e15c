// The concrete curve animators. Each keeps an initial and a target value and blends them by the
// curve values: the free blend (target x v + (1 - v) x initial) lets curves overshoot, the
// clamped blend clamps v to 0..1 first. Three-axis members use curve i for axis i, the colour
// member curves 1-4 for r, g, b, a; one-curve members use the one curve for every component.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "engine/world/clip_animation.h"
#include "src/ui/fx/quill_animator.h"

class QuillMovementAnimator : public QuillAnimator {
 public:
  QuillMovementAnimator() : QuillAnimator(3) {}
  engine::Vec3 InitialPosition{}, TargetPosition{}, StaticPosition{};
  bool UseWorldSpacePosition = false;
  bool IncludeZ = true;  // without it z keeps its current value
  void Animate(engine::Vec3 initial, engine::Vec3 target);
  void MoveTo(engine::Vec3 target);
  void ResetToStaticState() override;
  void CopyTo(QuillAnimator& target) override;
  std::string_view TypeName() const override { return "QuillMovementAnimator"; }

 protected:
  void Interpolate(const std::vector<float>& v) override;

 private:
  engine::Vec3 Current();
  void Put(engine::Vec3 p);
};

class QuillScalingAnimator : public QuillAnimator {
 public:
  QuillScalingAnimator() : QuillAnimator(3) {}
  engine::Vec3 InitialScale{1, 1, 1}, TargetScale{1, 1, 1}, StaticScale{1, 1, 1};
  void Animate(engine::Vec3 initial, engine::Vec3 target);
  void ScaleTo(engine::Vec3 target);
  void ResetToStaticState() override;
  void CopyTo(QuillAnimator& target) override;
  std::string_view TypeName() const override { return "QuillScalingAnimator"; }

 protected:
  void Interpolate(const std::vector<float>& v) override;
};

// Euler angles in degrees; the target's world rotation.
class QuillEulerRotationAnimator : public QuillAnimator {
 public:
  QuillEulerRotationAnimator() : QuillAnimator(3) {}
  engine::Vec3 InitialRotation_Angle{}, TargetRotation_Angle{}, StaticRotation_Angle{};
  void Animate(engine::Vec3 initial, engine::Vec3 target);
  void RotateTo(engine::Vec3 target);
  void ResetToStaticState() override;
  void CopyTo(QuillAnimator& target) override;
  std::string_view TypeName() const override { return "QuillEulerRotationAnimator"; }

 protected:
  void Interpolate(const std::vector<float>& v) override;
};

// Without UseInitAlpha the start alpha is the widget's alpha when each forward play starts.
class QuillWidgetAlphaAnimator : public QuillAnimator {
 public:
  QuillWidgetAlphaAnimator() : QuillAnimator(1) {}
  float InitAlpha = 1, TargetAlpha = 1, StaticAlpha = 1;
  bool UseInitAlpha = true;
  void Animate(float initial, float target);
  void ResetToStaticState() override;
  void CopyTo(QuillAnimator& target) override;
  std::string_view TypeName() const override { return "QuillWidgetAlphaAnimator"; }

 protected:
  void OnPlay() override { OnStartPlay(); }
  void OnStartPlay() override;
  void Interpolate(const std::vector<float>& v) override;

 private:
  engine::Ref<engine::ui::Widget> m_Widget;
  float m_InitColor = 1;
};

// Clamped; the widgets on the target and its active descendants found when the play starts.
class QuillWidgetColorAnimator : public QuillAnimator {
 public:
  QuillWidgetColorAnimator() : QuillAnimator(4) {}
  engine::Color InitialColor = engine::Color::White(), TargetColor = engine::Color::White(),
                StaticColor = engine::Color::White();
  void ResetToStaticState() override;
  std::string_view TypeName() const override { return "QuillWidgetColorAnimator"; }

 protected:
  void OnPlay() override;
  void Interpolate(const std::vector<float>& v) override;

 private:
  std::vector<engine::Ref<engine::ui::Widget>> m_Widget;
};

// Clamped blends of hue shift, saturation, value and alpha (curves 1-4) into the float properties
// "_HueShift", "_Sat", "_Val" and "_Alpha" of the material instance of the target's widget
// (nothing when it has no widget or no material).
class QuillHSVAnimator : public QuillAnimator {
 public:
  QuillHSVAnimator() : QuillAnimator(4) {}
  float initH = 0, targetH = 0, initS = 0, targetS = 0, initV = 0, targetV = 0, initA = 0, targetA = 0;
  std::string_view TypeName() const override { return "QuillHSVAnimator"; }

 protected:
  void Interpolate(const std::vector<float>& v) override;
};

// The depth of the target's own widget, rounded half to even.
class QuillWidgetDepthAnimator : public QuillAnimator {
 public:
  QuillWidgetDepthAnimator() : QuillAnimator(1) {}
  float InitDepth = 1, TargetDepth = 1, StaticDepth = 1;
  void ResetToStaticState() override;
  std::string_view TypeName() const override { return "QuillWidgetDepthAnimator"; }

 protected:
  void Interpolate(const std::vector<float>& v) override;
};

// Width and height of the target's widget, cut toward zero to whole pixels.
class QuillWidgetDimenAnimator : public QuillAnimator {
 public:
  QuillWidgetDimenAnimator() : QuillAnimator(2) {}
  engine::Vec2 InitDimension{0, 0}, TargetDimension{1, 1}, StaticDimension{1, 1};
  void ResetToStaticState() override;
  std::string_view TypeName() const override { return "QuillWidgetDimenAnimator"; }

 protected:
  void Interpolate(const std::vector<float>& v) override;
};

// Frames of a sprite: the atlas sprites whose names start with the prefix, in name order.
class QuillSpriteAnimator : public QuillAnimator {
 public:
  QuillSpriteAnimator() : QuillAnimator(1) {}
  engine::Ref<engine::ui::Sprite> mSprite;
  int mIndex = -1;
  const std::string& namePrefix() const { return mPrefix; }
  void SetNamePrefix(const std::string& prefix);
  const std::vector<std::string>& spriteNames() const { return mSpriteNames; }
  void CopyTo(QuillAnimator& target) override;
  std::string_view TypeName() const override { return "QuillSpriteAnimator"; }

 protected:
  void Interpolate(const std::vector<float>& v) override;

 private:
  void BuildList();
  std::string mPrefix;
  std::vector<std::string> mSpriteNames;
  bool mBuilt = false;
};

// Hands the free blend of a value to callbacks.
class QuillDelegateAnimator : public QuillAnimator {
 public:
  QuillDelegateAnimator() : QuillAnimator(1) {}
  engine::Vec3 InitialValue{}, TargetValue{};
  std::function<void(float)> DoAction1;
  std::function<void(engine::Vec2)> DoAction2;
  std::function<void(engine::Vec3)> DoAction3;
  void Animate(engine::Vec3 initial, engine::Vec3 target);
  void ResetToStaticState() override { Sample(0); }
  void CopyTo(QuillAnimator& target) override;
  std::string_view TypeName() const override { return "QuillDelegateAnimator"; }

 protected:
  void Interpolate(const std::vector<float>& v) override;
};

// Drives the playback speed of a clip by the curve, and cycles the clip itself every frame:
// wait animation_delayTime, play it, wait for it to stop, wait animation_intervalTime, again.
class QuillAnimAnimator : public QuillAnimator {
 public:
  enum class AnimState { Delay = 0, Playing = 1, Interval = 2, Stop = 3 };
  QuillAnimAnimator() : QuillAnimator(1) {}
  std::string animationName;
  engine::Ref<engine::world::ClipAnimation> targetAnimation;
  float animation_delayTime = 0, animation_intervalTime = 0;
  AnimState animState() const { return m_AnimState; }
  void ResetToStaticState() override;
  void CopyTo(QuillAnimator& target) override;
  std::string_view TypeName() const override { return "QuillAnimAnimator"; }

 protected:
  void OnPlay() override;
  void OnStop() override;
  void OnUpdate() override;
  void Interpolate(const std::vector<float>& v) override;

 private:
  float animInterop = 0;
  AnimState m_AnimState = AnimState::Stop;
};

// Binds the delegate animator on the same object to its target's progress bar value.
class QuillDelegateAniProgressBarValue : public engine::Component {
 public:
  engine::Ref<engine::ui::ProgressBar> m_ProgressBar;
  void Awake() override;
  std::string_view TypeName() const override { return "QuillDelegateAniProgressBarValue"; }
};

// Binds the delegate animator on the same object to its target sprite's fill amount.
class QuillDelegateAniSpriteFillAmount : public engine::Component {
 public:
  engine::Ref<engine::ui::Sprite> m_Sprite;
  void Awake() override;
  std::string_view TypeName() const override { return "QuillDelegateAniSpriteFillAmount"; }
};
