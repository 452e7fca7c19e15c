// What the game server reads of the production tables: the workshops and their recipes, the
// flower workbench with its arrangements and parts, the mine with its tools and drop rows, and
// the gem speed-up tiers that price finishing at once. Every row is checked when it is read; a
// broken row is a ContentError naming its table, row and column.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/api/map_content.h"

namespace server {

// A workshop (kind 1) or the flower workbench (kind 2): its recipes and slots.
struct ProducerRow {
  enum Kind { kWorkshop = 1, kWorkbench = 2 };
  int buildingDefId = 0;
  Kind kind = kWorkshop;
  std::vector<int> recipes;       // recipe (or arrangement) ids in the producer's order
  std::vector<int> unlockLevels;  // the level each recipe needs, same order
  int slotLimit = 0;              // slots, locked ones included
  int freeSlots = 0;              // open without payment
  std::vector<int> slotPrices;    // diamonds of each further slot, in buying order
  bool parallel = false;          // produceType 1; any other value queues the slots one after another
  int coolDownId = 0;
};

// One possible product of a workshop recipe: with the chance, an amount from lower to higher.
struct ProductColumn {
  std::string entityId;
  int lower = 1, higher = 1;
  double probability = 1;
};

struct RecipeRow {
  int recipeId = 0;
  std::vector<Cost> materials;
  std::vector<ProductColumn> products;  // workshops; an arrangement has one fixed product
  int seconds = 0;
  int exp = 0;                          // granted on harvest, already multiplied as the client shows it
  std::vector<int> parts;               // arrangements: part ids in the order the client lists them
};

struct DropRow {
  int toolId = 0;
  Cost cost;                    // one use
  int units = 0;                // units rolled per use
  std::vector<std::pair<std::string, int>> drops;  // entity id, weight
  int expPerUnit = 0;
};

struct MineRow {
  int buildingDefId = 0;
  std::vector<int> tools;
  std::vector<int> unlockLevels;
};

class ProductionContent {
 public:
  static ProductionContent FromJson(const MapContent::Tables& tables);
  static const std::vector<std::string>& TableNames();

  // A workshop row wins over a workbench row of the same id, as on the client.
  const ProducerRow* Producer(int buildingDefId) const;
  // Workshop recipes of kind 1, arrangements of kind 2.
  const RecipeRow* Recipe(ProducerRow::Kind kind, int recipeId) const;
  const MineRow* Mine(int buildingDefId) const;
  const DropRow* Drop(int toolId) const;

 private:
  std::map<int, ProducerRow> producers_;
  std::map<int, RecipeRow> recipes_, arrangements_;
  std::map<int, MineRow> mines_;
  std::map<int, DropRow> drops_;
};

}  // namespace server
