// The depth order of the town's things: one static pass over the whole cell grid writes each
// thing's world z into the band [-17.99, -16); moving things are slotted into that order
// against the empty walkable cells between things.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "src/core/flat_tables.h"
#include "src/core/grid.h"
#include "src/map/map_geometry.h"

// Depth priorities: the things registered in one cell are ordered by them, the higher first.
struct SortableThingPriority {
  static constexpr int Normal = 10000, GuideNPC = 31000;
};

class ISortableThing {
 public:
  virtual ~ISortableThing() = default;
  virtual int priority() const { return SortableThingPriority::Normal; }
  virtual Grid sGrid() const = 0;
  virtual Grid eGrid() const = 0;
  virtual float z() const = 0;
  virtual void SetZ(float z) = 0;
  // World x and y of the thing (the moving pass orders one cell's movers by them).
  virtual float worldX() const { return 0; }
  virtual float worldY() const { return 0; }
};

namespace engine {
class Transform;
}

// The per-cell depth of a thing that is not sorted by the manager.
struct ThingDepth {
  // Sets the local z of yourself to the depth of the cell on an item layer and sub-layer, local
  // x and y kept; nothing for a missing transform.
  static void ReOrderDepths(engine::Transform* yourself, const Grid& grid, PutItemLayer itemLayer, int gridLayer);
  // Sets the local z to depth (the cell is not used).
  static void ReOrderDepths(engine::Transform* yourself, float depth, const Grid& grid);
};

class ThingDepthManager {
 public:
  static constexpr int MinX = -20, MinY = -20, MaxX = 100, MaxY = 100, RangeX = 120, RangeY = 120;
  static constexpr float LayerMinZ = -17.99f, LayerMaxZ = -16.f;

  // A thing is in one list at a time: adding it to one takes it out of the other.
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
  // Static passes run so far, for tests of how often a build sorts.
  int passes = 0;

  static bool IsInNPCWalkRange(int x, int y);
  static int Key(int x, int y) { return (x + 20) * 1000 + (y + 20); }

 private:
  // One footprint cell of a thing: the pass groups them by cell without a list per cell.
  struct Entry {
    ISortableThing* thing;
    int cell, index, priority;
  };
  // The rows of a thing's start column still to visit; its seen marks live in seen_.
  struct Completion {
    int y0 = 0, rows = 0, remaining = 0, seenAt = 0;
  };
  static int CellIndex(int x, int y) { return (x - MinX) * RangeY + (y - MinY); }

  std::vector<ISortableThing*> staticThings_, movingThings_;
  PointerSet<ISortableThing> members_;  // both lists, for constant-time membership
  // Slot z of the empty walkable cells by cell index; NaN where there is none.
  std::vector<float> nullCellZ_;
  // Kept from pass to pass so a pass allocates nothing once the town has been sorted once.
  std::vector<Entry> entries_, byCell_;
  std::vector<int> cellStart_, cellFirst_, cursor_;
  std::vector<Completion> comps_;
  std::vector<char> seen_, listed_;
  struct Point {
    bool isStatic;
    int key;
  };
  std::vector<Point> points_;
  std::vector<std::pair<int, int>> stack_;
  std::vector<ISortableThing*> sortRet_, next_;
  // One moving thing of a moving pass: its cell key, world y and x, priority and list place.
  struct Mover {
    ISortableThing* thing;
    int key;
    float y, x;
    int priority, index;
  };
  std::vector<Mover> movers_;
  std::vector<int> retIndex_;
};
