// Base of everything drawn in the world: enabled flag (the component's), sorting order,
// bounds, and the became-visible / became-invisible callbacks the map camera raises when a
// renderer enters or leaves its view. The messages "OnBecameVisible" and
// "OnBecameInvisible" also reach the components of the object that registered them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/world/bounds.h"

namespace engine::world {

class Renderer : public Component {
 public:
  int sortingOrder = 0;
  // Read by components that skip their per-frame work while unseen.
  bool updateWhenInvisible = false;
  std::vector<std::function<void()>> onBecameVisible;
  std::vector<std::function<void()>> onBecameInvisible;

  virtual Bounds bounds() const;
  bool isVisible() const { return visible_; }
  // Local z is the depth: smaller is nearer the viewer and drawn over larger.
  float depth() const;

  // The union of the bounds of the enabled renderers on active objects under root (root
  // included); false when there are none.
  static bool BoundsOfChildren(const Object& root, Bounds& out);
  // Every enabled renderer on an active object, in the order they were enabled.
  static const std::vector<Renderer*>& all();

  void OnEnable() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "Renderer"; }

 protected:
  // What bounds() reads besides the transform chain, so the map camera can keep a
  // renderer's bounds between frames. `source` is data the renderer holds and never changes
  // while held (a sprite collection); BoundsSource() hands it out to keep it alive while cached.
  struct BoundsKey {
    const void* source = nullptr;
    const void* part = nullptr;
    int id = 0;
    Vec2 size{};
    unsigned flags = 0;
    bool operator==(const BoundsKey&) const = default;
  };
  // False when bounds() reads something else as well: then it is never cached. A class that
  // overrides bounds() overrides this too; the default never caches.
  virtual bool GetBoundsKey(BoundsKey&) const { return false; }
  virtual std::shared_ptr<const void> BoundsSource() const { return nullptr; }

 private:
  friend class MapCamera;
  void SetVisible(bool visible);
  // bounds(), recomputed only when the transform chain's version or the bounds key moved.
  const Bounds& CachedBounds() const;
  bool visible_ = false;
  mutable bool cacheValid_ = false;
  mutable unsigned cacheVersion_ = 0;
  mutable BoundsKey cacheKey_;
  mutable std::shared_ptr<const void> cacheSource_;
  mutable Bounds cache_{};
};

}  // namespace engine::world
