/*
 * Ties a scaling animator to the visibility events of one renderer. Watch switches the animator
 * off and subscribes to that renderer; both events then go through Apply, which touches the
 * animator only when the shared flag really changes. The animator is looked up by path on each
 * change and not kept, so a bubble that is gone by then is simply passed over.
 */
#include "src/buildings/bubble_pulse.h"

#include "engine/world/renderer.h"
#include "src/ui/fx/quill_animators.h"

namespace {
QuillScalingAnimator* PulseOf(engine::Object* building, const std::string& bubblePath) {
  engine::Object* bubble = building ? building->Find(bubblePath) : nullptr;
  return bubble ? bubble->GetComponent<QuillScalingAnimator>() : nullptr;
}
}  // namespace

void BubblePulse::Apply(const engine::Ref<engine::Object>& building, const std::string& bubblePath, bool& state,
                        bool visible) {
  if (state == visible) return;
  state = visible;
  if (QuillScalingAnimator* pulse = PulseOf(building.get(), bubblePath)) pulse->SetEnabled(visible);
}

void BubblePulse::Watch(engine::Object& building, const std::string& bubblePath) {
  building_ = engine::Ref<engine::Object>(&building);
  bubble_ = bubblePath;
  *visible_ = false;
  if (QuillScalingAnimator* pulse = PulseOf(&building, bubblePath)) pulse->SetEnabled(false);
  const engine::Object* bubble = building.Find(bubblePath);
  for (engine::world::Renderer* r : building.GetComponentsInChildren<engine::world::Renderer>(true)) {
    if (bubble && r->transform().IsChildOf(&bubble->transform())) continue;
    // The callbacks copy the reference, the path and the shared flag but not this object, so they
    // stay usable after the BubblePulse is destroyed.
    auto announce = [ref = building_, path = bubble_, state = visible_](bool visible) { Apply(ref, path, *state, visible); };
    r->onBecameVisible.push_back([announce] { announce(true); });
    r->onBecameInvisible.push_back([announce] { announce(false); });
    if (r->isVisible()) announce(true);
    break;
  }
}

bool BubblePulse::pulsing() const {
  const QuillScalingAnimator* pulse = PulseOf(building_.get(), bubble_);
  return pulse && pulse->enabled();
}
