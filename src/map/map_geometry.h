// Cell geometry of the isometric town in single precision: cells to map positions and back,
// per-cell depth, the kinds and layers of things, and the mirror turn of an orientation.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "src/core/grid.h"
#include "src/data/item_ids.h"

enum class PutItemLayer : int {
  ground_grass = -5, ground_water = -4, ground_road = -3, ground_topother = -2, None = 0, Land = 1, Floor = 2,
  Building = 3, scene_layer_grids = 4
};
enum class PutItemOrient : int { None = 0, East = 1, South = 2, West = 3, North = 4, Turn = 5 };
enum class BlockType : int { OutSize = 1, FlowerShop = 2, Road = 3, NormalRail = 4, LuxuryRail = 5, WaterArea = 6 };

struct MapConst {
  static constexpr float HalfWidth = 1.28f;
  static constexpr float HalfHeight = 0.64f;
  static constexpr int MapWidth = 100;
  static constexpr int MapHeight = 100;
  static constexpr float r_two_hW_hW = 0.6103515625f;
};

namespace MapMath {
// The bottom vertex of a cell's diamond: (1.28 (x - y), 0.64 (x + y)).
engine::Vec2 Grid2WorldPosition(const Grid& g);
engine::Vec2 Grid2WorldPosition(float x, float y);
// The cell whose half-open diamond holds the map point (floor); the ceiling variant for movers.
Grid WorldPosToGrid(engine::Vec2 world);
Grid WorldPosToGrid2(engine::Vec2 world);
// The element nearest (by position) to g; the earlier wins a tie; nullopt for an empty list.
std::optional<Grid> nearestGrid(const Grid& g, const std::vector<Grid>& grids);
// -x - y - 50.
int Depth(const Grid& g);
// The per-cell local z of a cell on a layer and sub-layer.
float GridDepth(const Grid& g, PutItemLayer layer, float gridLayer);
inline int LayerDepth(PutItemLayer layer) { return static_cast<int>(layer) * 200; }
}  // namespace MapMath

inline int MainType(int itemDefId) { return itemDefId / 1000000; }
inline int SubType(int itemDefId) { return itemDefId / 10000; }
// East <-> West, South <-> North; anything else turns West.
int MirrorOrient(int orient);
// "[x,y]".
std::string GridText(const Grid& g);
