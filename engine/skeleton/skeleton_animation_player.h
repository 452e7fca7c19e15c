// Plays queued actions on the skeleton of its object: the head of the queue plays as a
// non-looping animation, completions are counted to realise loops, a waiting action takes
// over at the next completion when the current one may be broken, and each action's
// callback runs once when it ends or is broken (never when stopped or dropped).
// Callbacks run inside the skeleton's Update and may call back into the player.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/result.h"
#include "engine/assets/template.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/skeleton/skeleton_animation.h"

namespace engine::skeleton {

class SkeletonPlayParam;
using SkeletonCallBack = std::function<void(SkeletonPlayParam&)>;
using ActionPtr = std::shared_ptr<SkeletonPlayParam>;

class SkeletonPlayParam {
 public:
  std::string actionName;
  int loopCount = 0;  // below 1: until broken, stopped or reset
  int playedCount = 0;
  float playTime = 0;
  int trackIndex = 0;
  std::string skinName = "default";
  SkeletonCallBack callBack;
  bool canBreak = false;
  bool reset = true;
  bool resetSlots = false;
  float mixDuration = 0;  // kept; actions always start without a cross-fade
  float StartTime = 0, EndTime = 0;
  float Duration = 0;  // the animation's length, filled when the action starts

  SkeletonPlayParam& SetActionName(std::string n) { actionName = std::move(n); return *this; }
  SkeletonPlayParam& SetLoopCount(int n) { loopCount = n; return *this; }
  SkeletonPlayParam& SetPlayedCount(int n) { playedCount = n; return *this; }
  SkeletonPlayParam& SetPlayTime(float t) { playTime = t; return *this; }
  SkeletonPlayParam& SetTrackIndex(int i) { trackIndex = i; return *this; }
  SkeletonPlayParam& SetskinName(std::string n) { skinName = n.empty() ? "default" : std::move(n); return *this; }
  SkeletonPlayParam& SetCallBack(SkeletonCallBack cb) { callBack = std::move(cb); return *this; }
  SkeletonPlayParam& SetCanBreak(bool b) { canBreak = b; return *this; }
  SkeletonPlayParam& SetReset(bool r) { reset = r; return *this; }
  SkeletonPlayParam& SetResetSlots(bool r) { resetSlots = r; return *this; }
  SkeletonPlayParam& SetMixDuration(float d) { mixDuration = d; return *this; }

  bool bOneFrameAnim() const { return Duration < 0.001f; }
  void Start();
  void Complete() { ++playedCount; }
  bool isEnd() const;
  bool CanBeBreak() const { return canBreak || loopCount < 1; }
  void End() { if (callBack) callBack(*this); }
};

class SkeletonAnimationPlayer : public Component {
 public:
  // Does nothing without a skeleton component on the object.
  ActionPtr Play(const std::string& animName, int count = 1, bool reset = true, SkeletonCallBack callback = nullptr,
                 const std::string& skin = "default", bool canBreak = true, bool resetSlots = false,
                 float mixDuration = 0);
  void Play(const ActionPtr& action);
  // Ends the current action without its callback; waiting actions stay and start with the
  // next queued action.
  void Stop();
  bool isStop() const { return m_curAction == nullptr; }
  // Clears the current animation and re-initialises the skeleton (after swapping its data).
  void Initialize(const std::string& defaultAnim = "");
  bool hasAnimation(const std::string& name) const;
  std::string currentAnimationName() const;
  // Finishes when the animation completed count times (at once for count 0).
  Routine PlayCoroutine(std::string animName, int count = 1, bool reset = true, std::string skin = "default");

  // Answers a template path now or on a later frame; the game's asset loader goes here.
  using TemplateLoader =
      std::function<void(const std::string& path, std::function<void(assets::Result<assets::TemplatePtr>)> done)>;
  // The loader of the spawn helpers below: they load "<asset>.prefab<bundleSuffix>"; nested
  // templates resolve through `nested`. Without a loader the helpers spawn nothing.
  static void SetTemplateLoader(TemplateLoader loader, std::string bundleSuffix = "",
                                assets::TemplateSource nested = {});
  // Spawn the template at position (no rotation), play animation on the first player in it
  // and destroy it after the animation's duration plus 0.01 s. A failed load spawns nothing.
  static void PlayOnece(const std::string& asset, Vec3 position, const std::string& animation);
  // The same, loopCount times, destroyed after duration x loopCount (at once for 0).
  static void Play(const std::string& asset, Vec3 position, const std::string& animation, int loopCount);

  SkeletonAnimation* skeletonAnimation() const;
  void SetSkeletonAnimation(SkeletonAnimation* s) { m_Animation = s; }
  const ActionPtr& currentAction() const { return m_curAction; }
  const std::vector<ActionPtr>& actions() const { return m_Actions; }

  void Awake() override;
  std::string_view TypeName() const override { return "SkeletonAnimationPlayer"; }
  std::string Describe() const override;

 private:
  void canPlayMe(const ActionPtr& action);
  void PlayNext();
  void CompleteCallBack();

  mutable Ref<SkeletonAnimation> m_Animation;
  std::vector<ActionPtr> m_Actions;
  ActionPtr m_curAction;
};

// Helpers on any object that carries a skeleton; each adds the player when missing.
struct SkeletonAnimationWrap {
  static SkeletonAnimationPlayer* CheckAnimation(Object* go);
  // Loops forever and does not reset by default, unlike the player's own Play.
  static void Play(Object* go, const std::string& animName, const std::string& skin = "default", int count = 0,
                   bool reset = false, SkeletonCallBack callback = nullptr, bool canBreak = true,
                   bool resetSlots = false);
  static void Stop(Object* go);
  static bool isStop(Object* go);
  static std::string currentAnimatioName(Object* go);
  static bool hasAnimation(Object* go, const std::string& name);
};

}  // namespace engine::skeleton
