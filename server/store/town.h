// A player's town on the map: the placed things (one record each, keyed by its instance id,
// the decorId) and the purchase log of store items. Functions work inside the caller's
// transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct PlacedBuilding {
  std::int64_t decorId = 0;
  std::int64_t userId = 0;
  std::int64_t buildingDefId = 0;
  int x = 0, y = 0;  // the start cell
  int layer = 0;
  int orient = 0;
  std::int64_t effectiveTime = 0;
  int cutRibbon = 1;
  int status = 0;
};

void CreateTownTables(Transaction& tx);

// In the order they were placed.
std::vector<PlacedBuilding> LoadBuildings(Transaction& tx, std::int64_t userId);
// The user's thing starting at the cell on the layer.
std::optional<PlacedBuilding> FindBuilding(Transaction& tx, std::int64_t userId, int x, int y, int layer);
// Inserts the record (its decorId is ignored) and returns the new decorId.
std::int64_t InsertBuilding(Transaction& tx, const PlacedBuilding& b);
// Writes the definition, cell, orientation and progress of the record with b.decorId.
void UpdateBuilding(Transaction& tx, const PlacedBuilding& b);
void DeleteBuilding(Transaction& tx, std::int64_t decorId);

struct ItemLog {
  std::int64_t itemDefId = 0;
  std::int64_t count = 0;  // units bought so far
};
std::vector<ItemLog> LoadItemLogs(Transaction& tx, std::int64_t userId);
std::int64_t BoughtCount(Transaction& tx, std::int64_t userId, std::int64_t itemDefId);
void SetBoughtCount(Transaction& tx, std::int64_t userId, std::int64_t itemDefId, std::int64_t count);

}  // namespace server::store
