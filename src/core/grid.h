// One isometric map cell: integer coordinates and the server's cell id, empty until the map
// gives it one. The map room builds its cell logic on this type.
#pragma once

#include <optional>
#include <string>

struct Grid {
  int x = 0;
  int y = 0;
  std::optional<std::string> cellId;

  Grid() = default;
  Grid(int x, int y) : x(x), y(y) {}
  bool operator==(const Grid& o) const { return x == o.x && y == o.y && cellId == o.cellId; }
};
