// The depth order of the town's things: one static pass over the whole cell grid writes each
// thing's world z into the band [-17.99, -16); moving things are slotted into that order
// against the empty walkable cells between things.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "src/core/grid.h"

class ISortableThing {
 public:
  virtual ~ISortableThing() = default;
  virtual int priority() const { return 10000; }
  virtual Grid sGrid() const = 0;
  virtual Grid eGrid() const = 0;
  virtual float z() const = 0;
  virtual void SetZ(float z) = 0;
  // World x and y of the thing (the moving pass orders one cell's movers by them).
  virtual float worldX() const { return 0; }
  virtual float worldY() const { return 0; }
};

class ThingDepthManager {
 public:
  static constexpr int MinX = -20, MinY = -20, MaxX = 100, MaxY = 100, RangeX = 120, RangeY = 120;
  static constexpr float LayerMinZ = -17.99f, LayerMaxZ = -16.f;

  void AddStaticThing(ISortableThing* thing, bool sortImmediately = true);
  void AddMovingThing(ISortableThing* thing);
  void DelThing(ISortableThing* thing);
  void ResetThings();
  void SortStaticThings();
  void SortMovingThings();

  const std::vector<ISortableThing*>& staticThings() const { return staticThings_; }
  const std::vector<ISortableThing*>& movingThings() const { return movingThings_; }
  std::function<void()> SortCompleteCallback;
  // Things left out of the last pass (a footprint outside the grid), for the log and tests.
  int skippedLastPass = 0;

  static bool IsInNPCWalkRange(int x, int y);
  static int Key(int x, int y) { return (x + 20) * 1000 + (y + 20); }

 private:
  struct Cell {
    std::vector<ISortableThing*> things;  // descending priority, arrival order among equals
    int comp = -1;                        // completion record of the cell's first thing
  };
  std::vector<ISortableThing*> staticThings_, movingThings_;
  std::map<int, float> nullCellZ_;
  std::vector<Cell> cells_;  // kept from pass to pass; only the touched ones are emptied
  std::vector<int> touched_;
};
