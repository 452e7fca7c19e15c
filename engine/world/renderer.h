// Base of everything drawn in the world: enabled flag (the component's), sorting order,
// bounds, and the became-visible / became-invisible callbacks the map camera raises when a
// renderer enters or leaves its view. The messages "OnBecameVisible" and
// "OnBecameInvisible" also reach the components of the object that registered them.
#pragma once

#include <functional>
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

 private:
  friend class MapCamera;
  void SetVisible(bool visible);
  bool visible_ = false;
};

}  // namespace engine::world
