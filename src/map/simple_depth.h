// Scene objects that are not map things of their own (the flower shop's wall pieces, event NPCs,
// the guide character) sorted with the map's things over a small cell rectangle by the map's
// depth manager.
#pragma once

#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "src/buildings/construction_manager.h"
#include "src/map/map_ctrller.h"
#include "src/map/thing_depth.h"

// The depth of a wall piece: a Building-layer footprint of its own at its cell. Its z is kept in
// the frame of its parent's parent (the map's things), whatever z the piece's parent stands at.
class SimpleWallCtrller : public engine::Component, public ISortableThing {
 public:
  int itemDefId = -1;
  bool movable = false, rotatable = false, storable = false;
  void SetCells(const Grid& start, const Grid& end) { start_ = start, end_ = end; }
  // Sorted by the depth manager, as every Building-layer thing is.
  bool UseNewDepth() const { return true; }
  Grid sGrid() const override { return start_; }
  Grid eGrid() const override { return end_; }
  float z() const override;
  void SetZ(float z) override;
  float worldX() const override;
  float worldY() const override;
  // Puts the sorted z back after the piece's parent moved.
  void Reapply();
  void OnDestroy() override;
  std::string_view TypeName() const override { return "SimpleWallCtrller"; }

 private:
  float ParentZ() const;
  Grid start_, end_;
  float sortedZ_ = std::numeric_limits<float>::quiet_NaN();
};

// The depth of an object standing on the map over a cell rectangle at a priority of its own: the
// manager writes its world z. It leaves the depth order when destroyed.
class SimpleDepthSortableThing : public engine::Component, public ISortableThing {
 public:
  void SetCells(const Grid& start, const Grid& end) { start_ = start, end_ = end; }
  void SetPriority(int priority) { priority_ = priority; }
  int priority() const override { return priority_; }
  Grid sGrid() const override { return start_; }
  Grid eGrid() const override { return end_; }
  float z() const override { return object().transform().position().z; }
  void SetZ(float z) override;
  float worldX() const override { return object().transform().position().x; }
  float worldY() const override { return object().transform().position().y; }
  void OnDestroy() override;
  std::string_view TypeName() const override { return "SimpleDepthSortableThing"; }

 private:
  Grid start_, end_;
  int priority_ = SortableThingPriority::Normal;
};

// Gives go a T depth controller bound to a Building-layer footprint of xSize by ySize from
// (startXGrid, startYGrid) when it has none, and registers it with the map's depth manager (moving
// or static, sorting at once when sortDepth). False for a missing object, without a map, or when
// the controller is not sorted by the depth manager. The map draws no grid marks.
template <class T>
bool ConstructionManager::AddSimpleDepthCtrller(engine::Object* go, int startXGrid, int startYGrid, int itemDefId,
                                                int xSize, int ySize, bool isMovingDepthThing, bool sortDepth,
                                                bool showGridMark) {
  (void)showGridMark;
  if (!go) return false;
  T* ctrl = go->GetComponent<T>();
  if (!ctrl) {
    ctrl = go->AddComponent<T>();
    ctrl->itemDefId = itemDefId;
    ctrl->SetCells(Grid(startXGrid, startYGrid), Grid(startXGrid + xSize - 1, startYGrid + ySize - 1));
  }
  MapCtrller* map = MapCtrller::I;
  if (!ctrl || !ctrl->UseNewDepth() || !map) return false;
  if (isMovingDepthThing) map->depth.AddMovingThing(ctrl);
  else map->depth.AddStaticThing(ctrl, sortDepth);
  return true;
}

// Gives go a T (reusing one it has) over the cells from (startXGrid, startYGrid), xSize by ySize,
// at priority, and registers it with the map's depth manager: moving, or static and sorted at
// once when sortDepth. A thing already registered the other way changes lists. False for a
// missing object or without a map. The map draws no grid marks.
template <class T>
bool ConstructionManager::AddSimpleDepthSortableThing(engine::Object* go, int startXGrid, int startYGrid, int xSize,
                                                      int ySize, bool isMovingDepthThing, bool sortDepth, int priority,
                                                      bool showGridMark) {
  (void)showGridMark;
  if (!go) return false;
  T* thing = go->GetComponent<T>();
  if (!thing) thing = go->AddComponent<T>();
  MapCtrller* map = MapCtrller::I;
  if (!thing || !map) return false;
  thing->SetCells(Grid(startXGrid, startYGrid), Grid(startXGrid + xSize - 1, startYGrid + ySize - 1));
  thing->SetPriority(priority);
  if (isMovingDepthThing) map->depth.AddMovingThing(thing);
  else map->depth.AddStaticThing(thing, sortDepth);
  return true;
}
