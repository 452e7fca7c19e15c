// What the placement rules ask of the flower shop standing on the map: its wall, pivot, door
// and open cells, which special cells a rectangle touches, and whether shoppers stand on cells.
// The flower shop's room fills the hooks while its shop stands; without them there is no shop.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "src/core/grid.h"

struct FlowerShopCells {
  std::function<bool()> present;
  std::function<std::vector<Grid>()> wallGrids, doorGrids, openGrids;
  // The wall cells per side: the left wall runs along the pivot's row, the right along its column.
  std::function<std::vector<Grid>()> leftWallGrids, rightWallGrids;
  std::function<std::optional<Grid>()> pivot;
  // -1 none, 0 the pivot, 1 a wall, 2 a door, 3 a cell shoppers cannot walk, 4 the cell before a door.
  std::function<int(const Grid& start, const Grid& end)> overlapsWallAreas;
  // True when no shopper stands on a cell of the rectangle.
  std::function<bool(const Grid& start, const Grid& end)> shoppersAway;
  // The cell of the wall piece whose click outline holds a point of the map's plane; none when
  // no outline does.
  std::function<std::optional<Grid>(float worldX, float worldY)> wallAt;

  bool Present() const { return present && present(); }
  std::vector<Grid> Walls() const { return Present() && wallGrids ? wallGrids() : std::vector<Grid>{}; }
  std::vector<Grid> Doors() const { return Present() && doorGrids ? doorGrids() : std::vector<Grid>{}; }
  std::vector<Grid> LeftWalls() const { return Present() && leftWallGrids ? leftWallGrids() : std::vector<Grid>{}; }
  std::vector<Grid> RightWalls() const { return Present() && rightWallGrids ? rightWallGrids() : std::vector<Grid>{}; }
  std::vector<Grid> Open() const { return Present() && openGrids ? openGrids() : std::vector<Grid>{}; }
  std::optional<Grid> Pivot() const { return Present() && pivot ? pivot() : std::nullopt; }
  int OverlapsWallAreas(const Grid& s, const Grid& e) const {
    return Present() && overlapsWallAreas ? overlapsWallAreas(s, e) : -1;
  }
  bool ShoppersAway(const Grid& s, const Grid& e) const { return !shoppersAway || shoppersAway(s, e); }
  std::optional<Grid> WallAt(float worldX, float worldY) const {
    return Present() && wallAt ? wallAt(worldX, worldY) : std::nullopt;
  }

  static FlowerShopCells& Get();
};
