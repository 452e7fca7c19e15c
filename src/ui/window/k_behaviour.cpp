/*
 * Passes destroy and quit callbacks on to whichever handlers are set, and provides deferred
 * deletion.
 */
#include "src/ui/window/k_behaviour.h"

#include "engine/core/reset.h"

namespace {
// Initialising this constant adds the hook, so no explicit set-up call is needed.
const bool kBehaviourHooked = [] {
  engine::AddResetHook([] {
    KBehaviour::StaticDestroyEvent = nullptr;
    KBehaviour::ApplicationQuitEvent = nullptr;
  });
  return true;
}();
}  // namespace

void KBehaviour::Delete(float time) {
  if (!isApplicationQuited_) engine::Destroy(&object(), time);
}

void KBehaviour::DeleteSelf() { engine::Destroy(this); }

void KBehaviour::OnDestroy() {
  // Set before the notices, so handlers already see the component as destroyed.
  IsDestroyed = true;
  if (DestroyEvent) DestroyEvent(this);
  if (StaticDestroyEvent) StaticDestroyEvent(this);
}

void KBehaviour::OnApplicationQuit() {
  isApplicationQuited_ = true;
  if (ApplicationQuitEvent) ApplicationQuitEvent();
}
