#include "engine/world/renderer.h"

#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/reset.h"

namespace engine::world {
namespace {

std::vector<Renderer*>& Live() {
  static std::vector<Renderer*> live;
  static bool hooked = [] {
    DeclareMessage("OnBecameVisible");
    DeclareMessage("OnBecameInvisible");
    AddResetHook([] { live.clear(); });
    return true;
  }();
  (void)hooked;
  return live;
}

}  // namespace

Bounds Renderer::bounds() const { return {transform().position(), {}}; }

const Bounds& Renderer::CachedBounds() const {
  BoundsKey key;
  if (!GetBoundsKey(key)) {
    cacheValid_ = false;
    cacheSource_.reset();
    cache_ = bounds();
    return cache_;
  }
  const unsigned v = transform().version();
  if (cacheValid_ && v == cacheVersion_ && key == cacheKey_) return cache_;
  if (!cacheValid_ || key.source != cacheKey_.source) cacheSource_ = BoundsSource();
  cache_ = bounds();
  cacheVersion_ = v;
  cacheKey_ = key;
  cacheValid_ = true;
  return cache_;
}

float Renderer::depth() const { return transform().localPosition().z; }

const std::vector<Renderer*>& Renderer::all() { return Live(); }

void Renderer::OnEnable() { Live().push_back(this); }

void Renderer::OnDisable() {
  std::erase(Live(), this);
  SetVisible(false);
}

void Renderer::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  auto callbacks = visible ? onBecameVisible : onBecameInvisible;
  Ref<Object> self(&object());
  for (auto& fn : callbacks)
    if (fn) Guard(visible ? "onBecameVisible" : "onBecameInvisible", self, fn);
  if (self && !object().destroying()) object().SendMessage(visible ? "OnBecameVisible" : "OnBecameInvisible");
}

bool Renderer::BoundsOfChildren(const Object& root, Bounds& out) {
  bool any = false;
  for (Renderer* r : root.GetComponentsInChildren<Renderer>(false)) {
    if (!r->enabled()) continue;
    if (!any) out = r->bounds(), any = true;
    else out.Encapsulate(r->bounds());
  }
  return any;
}

}  // namespace engine::world
