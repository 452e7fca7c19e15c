/*
 * Starts, times and ends effects that hang on host objects. Attach places the instance, records it
 * under a new id and hands the timing to an EffectTimer, which uses delayed calls on the current
 * app to show and destroy it. Records live in one shared State that the reset hook replaces, which
 * also restarts the ids at 1.
 */
#include "engine/fx/effects.h"

#include "engine/core/app.h"
#include "engine/core/reset.h"

namespace engine::fx {
namespace {

struct State {
  int nextId = 1;
  std::vector<EffectRecord> records;
};

State& S() {
  static State state;
  static bool hooked = [] { AddResetHook([] { state = State{}; }); return true; }();
  (void)hooked;
  return state;
}

}  // namespace

void EffectTimer::Go(float delay, float duration) {
  // Marks this run: an end timer queued by an earlier Go finds another number and does nothing.
  int gen = ++generation_;
  Ref<EffectTimer> self(this);
  Ref<Object> go(&object());
  if (delay != 0) {
    // Must be set before SetActive(false), or OnDisable would take the hiding for the end of the
    // effect.
    inDelay_ = true;
    object().SetActive(false);
    App::Current().CallLater(delay < 0 ? 0 : delay, [self, go] {
      if (!self || !go) return;
      self->inDelay_ = false;
      go->SetActive(true);
    });
  }
  if (duration > 0) {
    App::Current().CallLater(duration, [self, go, gen] {
      if (self && go && self->generation_ == gen) engine::Destroy(go.get());
    });
  }
}

void EffectTimer::OnDisable() {
  // Hidden by an ancestor (its window closed, its host hidden): the effect ends for good,
  // except while it hides itself for its delay.
  if (inDelay_ || object().destroying()) return;
  ++generation_;
  engine::Destroy(&object());
}

int Effects::Attach(Object* instance, Transform* host, Vec3 offset, float duration, Vec3 scale, float delay) {
  if (!instance) return 0;
  if (scale == Vec3{}) scale = {1, 1, 1};
  if (host) {
    instance->transform().SetParent(host, false);
    Vec3 hs = host->lossyScale();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    // Dividing by the host's world scale cancels it: a wanted 1 under a host of 2 gives a local
    // 0.5. An axis of 0 is left undivided.
    instance->transform().SetLocalScale({div(scale.x, hs.x), div(scale.y, hs.y), div(scale.z, hs.z)});
    instance->transform().SetLocalPosition(offset);
  } else {
    instance->transform().SetLocalScale(scale);
  }
  EffectTimer* timer = instance->GetComponent<EffectTimer>();
  if (!timer) timer = instance->AddComponent<EffectTimer>();
  int id = S().nextId++;
  S().records.push_back({id, Ref<Object>(instance)});
  timer->Go(delay, duration);
  return id;
}

Object* Effects::Find(int id) {
  for (auto& r : S().records)
    if (r.id == id) return r.instance.get();
  return nullptr;
}

bool Effects::Destroy(int id) {
  auto& rs = S().records;
  for (auto it = rs.begin(); it != rs.end(); ++it) {
    if (it->id != id) continue;
    Object* o = it->instance.get();
    if (!o) return false;
    engine::Destroy(o);
    rs.erase(it);
    return true;
  }
  return false;
}

const std::vector<EffectRecord>& Effects::Records() { return S().records; }

}  // namespace engine::fx
