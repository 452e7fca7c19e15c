/*
 * Links the press tweens of the guild buildings through two broadcast events. Hook makes a locked
 * building announce its own press and release, and Follow makes a building answer those events
 * through PlayAlong. While an event goes out, a file-wide pointer names its source, so a building
 * that both hooks and follows does not play its tween twice.
 */
#include "src/guild/coc_lock_press.h"

#include <utility>

#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/ui/fx/sprk_item.h"

namespace {
// The building whose own press is being broadcast: it does not play along with itself.
engine::Object* g_LockPressSource = nullptr;

// Restores the previous source rather than null, so a broadcast started inside another one leaves
// the outer source in place when it ends.
struct LockPressSourceScope {
  engine::Object* outer;
  explicit LockPressSourceScope(engine::Object* source) : outer(std::exchange(g_LockPressSource, source)) {}
  ~LockPressSourceScope() { g_LockPressSource = outer; }
  LockPressSourceScope(const LockPressSourceScope&) = delete;
  LockPressSourceScope& operator=(const LockPressSourceScope&) = delete;
};

void BroadcastLockPress(engine::Object* source, const std::string& event) {
  // With no such event registered there is nobody to play along, and the source is left untouched.
  if (!Messenger::HasEvent(event)) return;
  LockPressSourceScope scope(source);
  Messenger::Broadcast(event);
}
}  // namespace

void COCLockPress::Hook(engine::Object& thing, std::function<bool()> locked) {
  auto* tween = thing.GetComponent<SprkUITweenItemX>();
  if (!tween) return;
  // The callbacks hold a Ref instead of a bare pointer and test it on each press, since they may
  // run after the object is gone.
  engine::Ref<engine::Object> self(&thing);
  // The lock is asked at press time, not at hook time, so a building unlocked later stops
  // broadcasting without being unhooked.
  tween->ButtonDownCallback = [self, locked] {
    if (self.get() && locked && locked()) BroadcastLockPress(self.get(), COCEvent::SpecialLockCOCBuildingButtonDown);
  };
  tween->ButtonUpCallback = [self, locked] {
    if (self.get() && locked && locked()) BroadcastLockPress(self.get(), COCEvent::SpecialLockCOCBuildingButtonUp);
  };
}

void COCLockPress::Unhook(engine::Object& thing) {
  if (auto* tween = thing.GetComponent<SprkUITweenItemX>()) {
    tween->ButtonDownCallback = nullptr;
    tween->ButtonUpCallback = nullptr;
  }
}

void COCLockPress::Follow(engine::Object& thing, COCListeners& listeners) {
  engine::Ref<engine::Object> self(&thing);
  listeners.Add(COCEvent::SpecialLockCOCBuildingButtonDown, CallbackDelegate([self](const std::string&, const Values&) {
    if (engine::Object* o = self.get()) PlayAlong(*o, true);
  }));
  listeners.Add(COCEvent::SpecialLockCOCBuildingButtonUp, CallbackDelegate([self](const std::string&, const Values&) {
    if (engine::Object* o = self.get()) PlayAlong(*o, false);
  }));
}

void COCLockPress::PlayAlong(engine::Object& thing, bool down) {
  if (&thing == g_LockPressSource) return;
  auto* tween = thing.GetComponent<SprkUITweenItemX>();
  if (!tween) return;
  // The orientation is taken anew just for a press that starts from rest; a release or a tween
  // already running keeps the one it has.
  if (down && !tween->tweenInProgress()) tween->UpdateOrient();
  // The callbacks are set aside while the tween plays. Left in place, a locked follower's
  // ButtonDown would broadcast in its turn, and the buildings would keep setting each other off.
  auto pressed = std::move(tween->ButtonDownCallback);
  auto released = std::move(tween->ButtonUpCallback);
  tween->ButtonDownCallback = nullptr;
  tween->ButtonUpCallback = nullptr;
  if (down) tween->ButtonDown();
  else tween->ButtonUp();
  tween->ButtonDownCallback = std::move(pressed);
  tween->ButtonUpCallback = std::move(released);
}
