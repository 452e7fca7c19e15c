// What the game server reads of the town map's tables: land blocks with their areas and the
// price of each further unlock, the rows of placeable things (footprint, layer, permissions,
// limits), their construction chain, depots and store offers, the obstacles that stand on land
// blocks and the levels that open the map's features. Every row is checked when it is read; a
// broken row is a ContentError naming its table, row and column.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/wire/package.h"

namespace server {

inline constexpr int kMapSize = 100;  // cells 0..99 on both axes

struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

// An inclusive rectangle with start <= end on both axes.
struct Rect {
  Cell start, end;
  bool Contains(Cell c) const { return start.x <= c.x && c.x <= end.x && start.y <= c.y && c.y <= end.y; }
  bool Overlaps(const Rect& o) const {
    return start.x <= o.end.x && o.start.x <= end.x && start.y <= o.end.y && o.start.y <= end.y;
  }
};

// "{x}x{y}" of a cell on the map; nothing for any other text.
std::optional<Cell> ParseCellId(const std::string& text);
std::string CellId(Cell c);

enum BlockType { kOutSize = 1, kFlowerShopLand = 2, kRoad = 3, kNormalRail = 4, kLuxuryRail = 5, kWaterArea = 6 };
enum Layer { kLand = 1, kFloor = 2, kBuilding = 3 };
enum Orient { kEast = 1, kSouth = 2, kWest = 3, kNorth = 4 };

// One amount of a cost: coins, diamonds or an item, as its entity id names it.
struct Cost {
  enum Kind { kCoins, kDiamonds, kItem } kind = kCoins;
  std::int64_t itemDefId = 0;  // for kItem
  std::int64_t amount = 0;
};

// A depot level: the kind of items it stores and how many it holds.
struct DepotRow {
  int buildingDefId = 0;
  int warehouseId = 0;
  std::int64_t itemLimit = 0;
};

struct Block {
  int blockId = 0;
  int blockType = 0;
  int needLevel = 0;            // the row's level, raised to the level of the feature of its kind
  std::vector<int> preBlocks;   // alternatives: one unlocked is enough; ids without a block are ignored
  std::vector<Rect> areas;
};

struct BuildingRow {
  int buildingDefId = 0;
  int layer = 0;
  bool movable = false, rotatable = false, storable = false, disabled = false;
  int orient = kWest;           // the default orientation
  int sizeX = 1, sizeY = 1;
  int position = 0;             // the block type it stands on
  std::vector<std::pair<int, int>> limits;  // (from level, how many may stand)
};

struct StoreRow {
  int itemDefId = 0;
  int level = 0;
  Cost::Kind money = Cost::kCoins;
  std::int64_t moneyItemDefId = 0;
  int priceBase = 0, priceRiseRate = 0;
  double discount = 1;
  std::optional<std::int64_t> discountStart, discountEnd;  // both set: a discount window
};

struct Obstacle {
  int objectId = 0;
  int itemDefId = 0;
  int blockId = 0;
  Cell anchor;
  int orient = kWest;
};

class MapContent {
 public:
  // Table name (as "Bm_ground_blockConfig") -> its rows. A missing table has no rows.
  using Tables = std::map<std::string, wire::Json, std::less<>>;
  static MapContent FromJson(const Tables& tables);

  // Every table the server reads, for loading them by name.
  static const std::vector<std::string>& TableNames();

  const std::vector<Block>& blocks() const { return blocks_; }
  const Block* BlockById(int blockId) const;
  // The block owning the cell: the first block in table order with an area holding it.
  const Block* BlockAt(Cell c) const;
  // The blocks under the rectangle in the order the walk first meets them (x outer, y inner),
  // each once; `outside` tells whether some cell lies in no block.
  std::vector<const Block*> BlocksUnder(const Rect& r, bool* outside = nullptr) const;
  // The price of the unlock with this ordinal (1 for the first); empty when the table has none.
  const std::vector<Cost>& UnlockCost(int ordinal) const;

  const BuildingRow* Building(int buildingDefId) const;
  // The player level the chain row of the definition asks (0 without a row), and whether the
  // definition opens with a ribbon cutting.
  int ChainLevel(int buildingDefId) const;
  bool NeedsRibbon(int buildingDefId) const;
  // The warehouse id (2401 goods, 2402 flowers) of a depot definition; 0 for other things.
  int WarehouseOf(int buildingDefId) const;
  // The depot rows in table order; a depot level's limit is that of the last row of its id, as
  // the client indexes them.
  const std::vector<DepotRow>& depots() const { return depots_; }
  std::int64_t DepotLimit(int buildingDefId) const;
  const StoreRow* Store(int itemDefId) const;
  const std::vector<Obstacle>& obstacles() const { return obstacles_; }
  // The level that opens a feature (0 when the table has no row).
  int FeatureLevel(int sysId) const;
  // The flower shop's back corner, where its left wall (along its row) and its right wall
  // (along its column) meet; nothing without the game row's wallMiddles.
  const std::optional<Cell>& shopPivot() const { return shopPivot_; }

  // The footprint of a definition at a start cell. West stands for the row's own orientation;
  // only East swaps the two sizes. Nothing when it leaves the map.
  std::optional<Rect> Footprint(const BuildingRow& row, Cell start, int orient) const;
  static int Effective(const BuildingRow& row, int orient) { return orient == kWest ? row.orient : orient; }

 private:
  std::vector<Block> blocks_;
  std::map<int, std::size_t> blockIndex_;
  std::map<int, std::vector<Cost>> unlockCosts_;
  std::map<int, BuildingRow> buildings_;
  std::map<int, std::pair<int, bool>> chains_;
  std::map<int, int> warehouses_;
  std::vector<DepotRow> depots_;
  std::map<int, std::int64_t> depotLimits_;
  std::map<int, StoreRow> store_;
  std::vector<Obstacle> obstacles_;
  std::map<int, int> features_;
  std::optional<Cell> shopPivot_;
};

// Reads a cost entity id ("BBBMMIIIIIIII": behaviour, module, item): module 10 diamonds, 11
// coins (item 10000001 and 11000001), 1 an item. Nothing for any other text.
std::optional<Cost> ParseCost(const std::string& entityId, std::int64_t amount);

}  // namespace server
