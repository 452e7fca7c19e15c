/*
 * Carries the depth manager's z onto scene objects, relative to the parent's local z for wall
 * pieces and in world space for the others.
 */
#include "src/map/simple_depth.h"

float SimpleWallCtrller::ParentZ() const {
  const engine::Transform* parent = object().transform().parent();
  return parent ? parent->localPosition().z : 0.f;
}

float SimpleWallCtrller::z() const { return ParentZ() + object().transform().localPosition().z; }

void SimpleWallCtrller::SetZ(float z) {
  sortedZ_ = z;
  engine::Vec3 p = object().transform().localPosition();
  // With the parent at local z 2, a sorted -17 is stored as -19, which z() adds back to -17.
  p.z = z - ParentZ();
  object().transform().SetLocalPosition(p);
}

void SimpleWallCtrller::Reapply() {
  // NaN means SetZ has not run yet, so there is no depth to restore.
  if (!std::isnan(sortedZ_)) SetZ(sortedZ_);
}

float SimpleWallCtrller::worldX() const { return object().transform().position().x; }
float SimpleWallCtrller::worldY() const { return object().transform().position().y; }

void SimpleWallCtrller::OnDestroy() {
  // The manager keeps raw pointers, so one left registered would dangle in the next pass.
  if (MapCtrller* map = MapCtrller::I) map->depth.DelThing(this);
}

void SimpleDepthSortableThing::SetZ(float z) {
  engine::Vec3 p = object().transform().position();
  p.z = z;
  object().transform().SetPosition(p);
}

void SimpleDepthSortableThing::OnDestroy() {
  if (MapCtrller* map = MapCtrller::I) map->depth.DelThing(this);
}
