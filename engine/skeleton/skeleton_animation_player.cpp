/*
 * Runs a queue of actions on one skeleton, paced by the completion of the track entry it sets.
 * Play appends an action and canPlayMe decides whether it starts now; PlayNext starts the head of
 * the queue and hooks the entry to CompleteCallBack, which counts the pass and then repeats, holds
 * or moves on. The current action stays at the head until Stop removes it, so PlayNext without
 * Stop plays it again. Stop runs before End, which lets a callback find a stopped player and start
 * its own action.
 */
#include "engine/skeleton/skeleton_animation_player.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine::skeleton {

void SkeletonPlayParam::Start() { StartTime = Time::realtimeSinceStartup(); }

// Asked after Complete has counted the pass: with loopCount 2 the first completion tests 1 >= 2
// and the action repeats, and the second ends it. A playTime above 0.01 ends the action at its
// first completion whatever the count.
bool SkeletonPlayParam::isEnd() const {
  if (playTime > 0.01f) return true;
  if (loopCount < 1) return false;
  return playedCount >= loopCount;
}

void SkeletonAnimationPlayer::Awake() { m_Animation = GetComponent<SkeletonAnimation>(); }

SkeletonAnimation* SkeletonAnimationPlayer::skeletonAnimation() const {
  // The skeleton may be added after the player (templates list components in any order).
  if (!m_Animation) m_Animation = GetComponent<SkeletonAnimation>();
  return m_Animation.get();
}

ActionPtr SkeletonAnimationPlayer::Play(const std::string& animName, int count, bool reset, SkeletonCallBack callback,
                                        const std::string& skin, bool canBreak, bool resetSlots, float mixDuration) {
  if (!skeletonAnimation()) return nullptr;
  auto a = std::make_shared<SkeletonPlayParam>();
  a->SetLoopCount(count)
      .SetskinName(skin)
      .SetReset(reset)
      .SetResetSlots(resetSlots)
      .SetCallBack(std::move(callback))
      .SetActionName(animName)
      .SetCanBreak(canBreak)
      .SetMixDuration(mixDuration);
  // May run the callback before returning, when the animation is missing or has zero length and
  // ends at once.
  Play(a);
  return a;
}

void SkeletonAnimationPlayer::Play(const ActionPtr& action) {
  if (!action || !skeletonAnimation()) return;
  m_Actions.push_back(action);
  canPlayMe(action);
}

// Changes only the queue: the skeleton's entry runs on, and if nothing else starts, its completion
// finds no current action and does nothing.
void SkeletonAnimationPlayer::Stop() {
  if (!skeletonAnimation() || !m_curAction) return;
  auto it = std::find(m_Actions.begin(), m_Actions.end(), m_curAction);
  if (it != m_Actions.end()) m_Actions.erase(it);
  m_curAction.reset();
}

void SkeletonAnimationPlayer::Initialize(const std::string& /*defaultAnim*/) {
  SkeletonAnimation* s = skeletonAnimation();
  if (!s) return;
  s->SetAnimationName("");
  s->Initialize(true);
}

bool SkeletonAnimationPlayer::hasAnimation(const std::string& name) const {
  SkeletonAnimation* s = skeletonAnimation();
  return !name.empty() && s && s->skeletonData() && s->skeletonData()->FindAnimation(name);
}

std::string SkeletonAnimationPlayer::currentAnimationName() const {
  SkeletonAnimation* s = skeletonAnimation();
  return s ? s->AnimationName() : std::string();
}

// With A playing and B waiting, a reset action C leaves only C in the queue; without reset it
// waits behind B. A one-frame current action gives way at once to the head of the remaining queue,
// which may be an earlier waiting action.
void SkeletonAnimationPlayer::canPlayMe(const ActionPtr& action) {
  bool start = false;
  if (action->reset || (m_curAction && m_curAction->bOneFrameAnim())) {
    Stop();
    start = true;
  }
  if (action->reset) {
    m_Actions.clear();
    m_Actions.push_back(action);
  }
  // Nothing current (first action, or the queue was stopped): the queue starts again.
  if (start || !m_curAction) PlayNext();
}

void SkeletonAnimationPlayer::PlayNext() {
  SkeletonAnimation* skel = skeletonAnimation();
  while (skel && !m_Actions.empty()) {
    ActionPtr a = m_Actions.front();
    m_curAction = a;
    const AnimationData* anim = skel->skeletonData() ? skel->skeletonData()->FindAnimation(a->actionName) : nullptr;
    if (!anim) {
      // Reported, and the play ends with its callback so waits on it never hang.
      Log::Warning("skeleton '" + (skel->skeletonData() ? skel->skeletonData()->name : std::string()) +
                   "' on '" + object().name() + "' has no animation '" + a->actionName + "'");
      // Takes the failed action off the queue, so the loop moves on to the next one; the local a
      // keeps it alive for End.
      Stop();
      a->End();
      if (m_curAction) return;  // the callback started another action already
      continue;
    }
    a->Duration = anim->duration;
    a->Start();
    // Not looped on the track, so each pass completes once and CompleteCallBack can count it.
    TrackEntry* entry = skel->SetAnimation(a->trackIndex, a->actionName, false);
    if (!skel->skin() || skel->skin()->name() != a->skinName || a->resetSlots) {
      try {
        skel->SetSkin(a->skinName);
        // Done before Advance(0), so the first frame's attachment keys land on top of the setup
        // pose; the other order would wipe them.
        skel->SetSlotsToSetupPose();
      } catch (const std::invalid_argument&) {
        // A skin the data lacks leaves the skeleton as it was.
      }
    }
    if (entry) {
      entry->mixDuration = 0;
      // The entry can outlive the player, hence the Ref checked on each call. The handler must be
      // in place before Advance(0), which already completes a zero-length animation.
      Ref<SkeletonAnimationPlayer> self(this);
      entry->complete = [self](TrackEntry&) {
        if (self) self->CompleteCallBack();
      };
      entry->trackTime = 0;
    }
    // Shows the first frame now instead of on the next update.
    skel->Advance(0);
    return;
  }
}

void SkeletonAnimationPlayer::CompleteCallBack() {
  ActionPtr a = m_curAction;
  if (!a) return;
  a->Complete();
  bool ends = a->isEnd();
  if (ends || (a->CanBeBreak() && m_Actions.size() >= 2)) {
    Stop();
    a->End();
    // A callback that started another action already plays it; starting it again would
    // restart it and raise its first frame twice.
    if (!m_curAction) PlayNext();
    return;
  }
  // Replaying a zero-length animation would complete inside PlayNext's Advance(0) and come
  // straight back here, without end for a loop count below 1.
  if (a->bOneFrameAnim()) return;  // the pose stays until the next action breaks it
  PlayNext();                      // same action again from its first frame: a loop
}

Routine SkeletonAnimationPlayer::PlayCoroutine(std::string animName, int count, bool reset, std::string skin) {
  auto done = std::make_shared<bool>(count == 0);
  Play(animName, count, reset, [done](SkeletonPlayParam&) { *done = true; }, skin, true, false, 0);
  while (!*done) {
    SkeletonAnimation* s = skeletonAnimation();
    // A stopped action never runs its callback, so an empty track 0 also ends the wait.
    if (!s || !s->GetCurrent(0)) break;
    co_await NextFrame();
  }
}

std::string SkeletonAnimationPlayer::Describe() const {
  std::string s = "player ";
  s += m_curAction ? m_curAction->actionName : std::string("(stopped)");
  if (m_Actions.size() > 1) s += " +" + std::to_string(m_Actions.size() - 1) + " queued";
  return s;
}

// Queries such as isStop come through here too, so they also add a missing player.
SkeletonAnimationPlayer* SkeletonAnimationWrap::CheckAnimation(Object* go) {
  if (!go || !go->GetComponent<SkeletonAnimation>()) return nullptr;
  auto* p = go->GetComponent<SkeletonAnimationPlayer>();
  return p ? p : go->AddComponent<SkeletonAnimationPlayer>();
}

void SkeletonAnimationWrap::Play(Object* go, const std::string& animName, const std::string& skin, int count,
                                 bool reset, SkeletonCallBack callback, bool canBreak, bool resetSlots) {
  if (auto* p = CheckAnimation(go)) p->Play(animName, count, reset, std::move(callback), skin, canBreak, resetSlots, 0);
}

void SkeletonAnimationWrap::Stop(Object* go) {
  if (auto* p = CheckAnimation(go)) p->Stop();
}

bool SkeletonAnimationWrap::isStop(Object* go) {
  auto* p = CheckAnimation(go);
  return !p || p->isStop();
}

std::string SkeletonAnimationWrap::currentAnimatioName(Object* go) {
  auto* p = CheckAnimation(go);
  return p ? p->currentAnimationName() : std::string();
}

bool SkeletonAnimationWrap::hasAnimation(Object* go, const std::string& name) {
  auto* p = CheckAnimation(go);
  return p && p->hasAnimation(name);
}

}  // namespace engine::skeleton
