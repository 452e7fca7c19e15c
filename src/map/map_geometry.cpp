/*
 * Converts cells to map positions and back, picks the nearest cell of a list and computes depths
 * from cell and layer. Both position-to-cell functions share one inverse of Grid2WorldPosition and
 * differ only in rounding down or up. Two helpers outside the namespace mirror an orientation and
 * write a cell as text.
 */
#include "src/map/map_geometry.h"

#include <cmath>
#include <limits>
#include <string>

namespace MapMath {

engine::Vec2 Grid2WorldPosition(float x, float y) {
  // XVector * x + YVector * y, each product and the sum rounded to single precision.
  const float ax = 1.28f * x, ay = 0.64f * x;
  const float bx = -1.28f * y, by = 0.64f * y;
  return {ax + bx, ay + by};
}

engine::Vec2 Grid2WorldPosition(const Grid& g) {
  return Grid2WorldPosition(static_cast<float>(g.x), static_cast<float>(g.y));
}

namespace {
// Solves the cell formula for x and y; the factor is 1 / (2 * 1.28 * 0.64). The point (2.56, 2.56)
// gives about u = 3, v = 1.
void Fractional(engine::Vec2 w, float& u, float& v) {
  const float a = 1.28f * w.y, b = 0.64f * w.x;
  const float su = a + b, sv = a - b;
  u = su * MapConst::r_two_hW_hW;
  v = sv * MapConst::r_two_hW_hW;
}
}  // namespace

Grid WorldPosToGrid(engine::Vec2 w) {
  float u = 0, v = 0;
  Fractional(w, u, v);
  // A plain cast would round towards zero and put -0.5 into cell 0 instead of -1.
  return Grid(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
}

Grid WorldPosToGrid2(engine::Vec2 w) {
  float u = 0, v = 0;
  Fractional(w, u, v);
  return Grid(static_cast<int>(std::ceil(u)), static_cast<int>(std::ceil(v)));
}

std::optional<Grid> nearestGrid(const Grid& g, const std::vector<Grid>& grids) {
  std::optional<Grid> best;
  float bestDistance = std::numeric_limits<float>::max();
  const engine::Vec2 p = Grid2WorldPosition(g);
  for (const Grid& c : grids) {
    const engine::Vec2 q = Grid2WorldPosition(c);
    const float dx = p.x - q.x, dy = p.y - q.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

int Depth(const Grid& g) { return -g.x - g.y - 50; }

// Cell (60,10) on Building with gridLayer 0 gives -50 - 21 + 600 = 529, so -5.29; each layer step
// lowers the result by 2.
float GridDepth(const Grid& g, PutItemLayer layer, float gridLayer) {
  const float x = static_cast<float>(g.x), y = static_cast<float>(g.y);
  float d = x / 60.0f;
  d = d + 2.0f * y;
  d = -50.0f - d;
  d = d + static_cast<float>(LayerDepth(layer));
  d = d + gridLayer;
  return d * -0.01f;
}

}  // namespace MapMath

int MirrorOrient(int o) {
  switch (o) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 1;
    case 4: return 2;
    default: return 3;
  }
}

std::string GridText(const Grid& g) { return "[" + std::to_string(g.x) + "," + std::to_string(g.y) + "]"; }
