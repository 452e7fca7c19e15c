// Base of everything drawn in the world: enabled flag (the component's), sorting order,
// bounds, and the became-visible / became-invisible callbacks the map camera raises when a
// renderer enters or leaves its view. The messages "OnBecameVisible" and
// "OnBecameInvisible" also reach the components of the object that registered them.
// Everything bounds() reads is set through setters that call BoundsChanged(), and a live
// renderer watches its transform chain's moves, so the camera's pass tests a renderer again
// only after its bounds may have changed (or the view moved).
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/assets/material.h"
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
  // The material object it is drawn with (none: its collection's, by name, or its font's), as
  // widgets carry one; MaterialInstance is its own copy, made on first use, that tweens and
  // animators change.
  const assets::MaterialPtr& sharedMaterial() const { return material_.get(); }
  void SetSharedMaterial(assets::MaterialPtr m) { material_.Set(std::move(m)); }
  assets::Material* MaterialInstance() { return material_.Instance(); }
  bool isVisible() const { return visible_; }
  // World z is the depth: smaller is nearer the viewer and drawn over larger. A child's local z
  // offsets it from its parent, as a sorting group's members are placed by the group's world z.
  float depth() const;

  // The union of the bounds of the enabled renderers on active objects under root (root
  // included); false when there are none.
  static bool BoundsOfChildren(const Object& root, Bounds& out);
  // Every enabled renderer on an active object, in the order they were enabled.
  static const std::vector<Renderer*>& all();

  ~Renderer() override;
  void OnEnable() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "Renderer"; }

 protected:
  // Setters of anything bounds() reads besides the transform chain call this, so the map
  // camera tests the renderer again; the chain's changes reach it as move notices.
  void BoundsChanged();
  // Sets a field bounds() reads, and calls BoundsChanged() when the value differs.
  template <class T>
  void SetBoundsField(T& field, T value) {
    if (value == field) return;
    field = std::move(value);
    BoundsChanged();
  }

 private:
  friend class MapCamera;
  void ChainMoved() override { BoundsChanged(); }
  void SetVisible(bool visible);
  bool InDirty() const;
  void LeaveDirty();
  // The map camera's visibility pass: sets each live renderer's visibility against the view,
  // testing only the renderers whose bounds may have changed while the view stays put.
  static void UpdateVisibility(const Bounds& view);
  static void TestAll(const Bounds& view);
  static void TestDirty(const Bounds& view);
  static bool Test(Renderer& r, const Bounds& view);
  static bool Flips(Renderer& r, const Bounds& view);
  static void Compact();
  // bounds(), kept until BoundsChanged().
  const Bounds& CachedBounds() const;
  assets::MaterialSlot material_;
  bool visible_ = false;
  bool live_ = false;            // between OnEnable and OnDisable: in all()
  unsigned long enableSeq_ = 0;  // when it was last enabled: all() is in this order
  int liveSlot_ = -1;            // its place in all(), while live
  int dirtySlot_ = -1;           // its place in the list of renderers to test, while there
  mutable bool cacheValid_ = false;
  mutable Bounds cache_{};
};

}  // namespace engine::world
