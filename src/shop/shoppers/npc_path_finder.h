// The shoppers' way through the flower shop: an A* search over a small grid of the shop floor
// with four-way moves, a step that costs 2 when it leaves the target behind it, a Manhattan
// estimate and an open list kept sorted by f (first in, first out among equal f), whose order
// decides which of several equal ways is taken. A cell holds at most one node: its costs, its
// parent cell and whether it is open or closed live in flat arrays over the grid with a blocked
// border, so a step needs no bounds test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/core/grid.h"

struct NPCPathPoint {
  Grid grid;
  int blockType = 0;  // 0 walkable, any other value blocked
  std::string gridKey;
};

using NPCMapData = std::vector<std::vector<NPCPathPoint>>;

std::string NPCGridKey(int x, int y);

class NPCPathFinder {
 public:
  // Keeps a reference to the caller's grid (row = y - min y, column = x - min x), read again at
  // each search; a fixed grid is read here only, and its owner calls this again after changing it.
  void InitMapData(NPCMapData* mapData, bool fixed = false);
  // The walk from begin to end, both included, or nothing when there is no way.
  std::optional<std::vector<Grid>> GetListRoutines(const Grid& begin, const Grid& end);
  // Closed nodes of the last search, in closing order (for tests).
  std::vector<Grid> closedOrder() const;

 private:
  int Index(int x, int y) const;  // -1 outside the grid or its row
  void AddListOpen(int cell, float g, float h, int parent);
  void ReadBlocked();

  NPCMapData* m_MapData = nullptr;
  int m_MapWidth = 0, m_MapHeight = 0;
  Grid m_Min, m_Max, m_End;
  // Cells are numbered over the grid with a border: (x, y) of the grid is (y + 1) * pitch_ + x + 1.
  int pitch_ = 0;
  bool fixed_ = false;
  std::vector<int> cellX_, cellY_;  // each number's map coordinates
  // Per cell of this search: blocked, 0 untouched / 1 open / 2 closed, g, f and the parent cell
  // (-1 none).
  std::vector<unsigned char> blocked_, state_;
  std::vector<float> g_, f_;
  std::vector<int> parent_;
  // The open list sorted by f from openHead_ on (taken from the front), the closed cells.
  std::vector<int> m_ListOpen, m_ListClose;
  std::size_t openHead_ = 0;
};
