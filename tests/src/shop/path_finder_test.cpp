#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/shop/shoppers/npc_path_finder.h"

namespace {

// A grid from text rows, the first row at y0: '.' walkable, '#' blocked.
NPCMapData GridOf(int x0, int y0, const std::vector<std::string>& rows) {
  NPCMapData d;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<NPCPathPoint> row;
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const int x = x0 + static_cast<int>(c), y = y0 + static_cast<int>(r);
      row.push_back({Grid(x, y), rows[r][c] == '#' ? 1 : 0, NPCGridKey(x, y)});
    }
    d.push_back(std::move(row));
  }
  return d;
}

std::string Text(const std::optional<std::vector<Grid>>& route) {
  if (!route) return "none";
  std::string s;
  for (const Grid& g : *route) s += "(" + std::to_string(g.x) + "," + std::to_string(g.y) + ")";
  return s;
}

TEST(NPCPathFinder, EqualWaysFollowTheOpenListsOrder) {
  struct Case {
    std::vector<std::string> rows;
    Grid from, to;
    std::string route;
  } cases[] = {
      {{"...", "...", "..."}, {0, 0}, {2, 2}, "(0,0)(0,1)(0,2)(1,2)(2,2)"},
      {{"...", "...", "..."}, {2, 2}, {0, 0}, "(2,2)(1,2)(0,2)(0,1)(0,0)"},
      {{"...", "...", "..."}, {0, 2}, {2, 0}, "(0,2)(1,2)(2,2)(2,1)(2,0)"},
      // Around the blocked centre on its lower-x side.
      {{"...", ".#.", "..."}, {1, 0}, {1, 2}, "(1,0)(0,0)(0,1)(0,2)(1,2)"},
      {{".....", "..#..", "..#..", "....."}, {0, 1}, {4, 1}, "(0,1)(1,1)(1,0)(2,0)(3,0)(3,1)(4,1)"},
      // Start equal to target: that cell alone, even blocked.
      {{"...", ".#.", "..."}, {1, 1}, {1, 1}, "(1,1)"},
      // A blocked target, a cut-off target, cells outside the grid: no way.
      {{"...", ".#.", "..."}, {0, 0}, {1, 1}, "none"},
      {{"..#", ".#.", "#.."}, {0, 0}, {2, 2}, "none"},
      {{"...", "...", "..."}, {0, 0}, {3, 0}, "none"},
      {{"...", "...", "..."}, {-1, 0}, {2, 0}, "none"},
  };
  for (const Case& c : cases) {
    NPCMapData d = GridOf(0, 0, c.rows);
    NPCPathFinder f;
    f.InitMapData(&d);
    EXPECT_EQ(Text(f.GetListRoutines(c.from, c.to)), c.route)
        << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
  }
}

TEST(NPCPathFinder, EmptyGridsFindNothingAndCoordinatesAreTheMaps) {
  NPCPathFinder f;
  NPCMapData none;
  f.InitMapData(&none);
  EXPECT_FALSE(f.GetListRoutines({0, 0}, {0, 0}));
  NPCMapData emptyRow(1);
  f.InitMapData(&emptyRow);
  EXPECT_FALSE(f.GetListRoutines({0, 0}, {0, 0}));
  f.InitMapData(nullptr);
  EXPECT_FALSE(f.GetListRoutines({0, 0}, {0, 0}));
  NPCMapData shop = GridOf(40, 63, {"...", "..."});
  f.InitMapData(&shop);
  EXPECT_EQ(Text(f.GetListRoutines({40, 63}, {41, 63})), "(40,63)(41,63)");
  // The finder is reused: a second search starts from nothing.
  EXPECT_EQ(Text(f.GetListRoutines({42, 64}, {40, 63})), "(42,64)(41,64)(40,64)(40,63)");
}

TEST(NPCPathFinder, AFixedGridIsReadAtInitOnly) {
  // A wall put into the grid after InitMapData: a plain finder walks around it at once; a
  // fixed one keeps the grid it read until it is given the grid again.
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    NPCMapData d = GridOf(0, 0, {"...", "...", "..."});
    NPCPathFinder f;
    f.InitMapData(&d, fixed);
    EXPECT_EQ(Text(f.GetListRoutines({0, 0}, {2, 0})), "(0,0)(1,0)(2,0)");
    d[0][1].blockType = 1;
    const std::string around = "(0,0)(0,1)(1,1)(2,1)(2,0)";
    EXPECT_EQ(Text(f.GetListRoutines({0, 0}, {2, 0})), fixed ? "(0,0)(1,0)(2,0)" : around);
    f.InitMapData(&d, fixed);
    EXPECT_EQ(Text(f.GetListRoutines({0, 0}, {2, 0})), around);
  }
}

}  // namespace
