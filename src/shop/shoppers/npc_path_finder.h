// The shoppers' way through the flower shop: an A* search over a small grid of the shop floor
// with four-way moves, a step that costs 2 when it leaves the target behind it, a Manhattan
// estimate and an open list kept sorted by f (first in, first out among equal f), whose order
// decides which of several equal ways is taken.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/core/grid.h"

struct NPCPathPoint {
  Grid grid;
  int blockType = 0;  // 0 walkable, any other value blocked
  std::string gridKey;
};

struct NPCPathFinderPoint {
  NPCPathPoint* point = nullptr;
  float g = 0, h = 0;
  NPCPathFinderPoint* parent = nullptr;
  std::string key;
  float f() const { return g + h; }
  void UpdateValue(const NPCPathFinderPoint& o) {
    g = o.g;
    h = o.h;
    parent = o.parent;
  }
};

using NPCMapData = std::vector<std::vector<NPCPathPoint>>;

std::string NPCGridKey(int x, int y);

class NPCPathFinder {
 public:
  // Keeps a reference to the caller's grid (row = y - min y, column = x - min x).
  void InitMapData(NPCMapData* mapData);
  // The walk from begin to end, both included, or nothing when there is no way.
  std::optional<std::vector<Grid>> GetListRoutines(const Grid& begin, const Grid& end);
  // Closed nodes of the last search, in closing order (for tests).
  std::vector<Grid> closedOrder() const;

 private:
  NPCPathPoint* MapPoint(int x, int y);
  float HValue(int x, int y) const;
  float GValue(const NPCPathFinderPoint& from, int x, int y) const;
  void Neighbors(NPCPathFinderPoint* node, std::vector<NPCPathFinderPoint*>& out);
  void AddListOpen(NPCPathFinderPoint* node);
  NPCPathFinderPoint* NewNode();

  NPCMapData* m_MapData = nullptr;
  int m_MapWidth = 0, m_MapHeight = 0;
  NPCPathPoint *m_MinPoint = nullptr, *m_MaxPoint = nullptr, *m_BeginPoint = nullptr, *m_EndPoint = nullptr;
  std::vector<NPCPathFinderPoint*> m_ListOpen, m_ListClose;
  std::map<std::string, NPCPathFinderPoint*> m_DicOpen, m_DicClose;
  std::vector<std::unique_ptr<NPCPathFinderPoint>> nodes_;  // this search's nodes
};
