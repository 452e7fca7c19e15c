// The map records of a town as the client reads them: the cell record of a start cell
// (Vo.Ground), the record of a placed thing (Vo.Building), a depot (Vo.Warehouse) and a store
// purchase count (Vo.ItemLogs), and the four lists of the town payload built from them.
#pragma once

#include <cstdint>
#include <vector>

#include "server/api/game_content.h"
#include "server/api/town_rules.h"
#include "server/store/player_items.h"
#include "server/store/town.h"
#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

// The cell record of the start cell: on each layer the decorId of the thing starting there, 0
// when none does.
wire::Json GroundJson(std::int64_t userId, Cell cell, const std::vector<store::PlacedBuilding>& town);
wire::Json BuildingJson(const store::PlacedBuilding& b);

// Keyed by cell id, by decorId, by warehouse id and by item id, all as text.
wire::Json GroundList(std::int64_t userId, const std::vector<store::PlacedBuilding>& town);
wire::Json BuildingList(const std::vector<store::PlacedBuilding>& town);
// One entry per placed depot; its stock is the owned count of the items that depot stores.
wire::Json WarehouseList(const GameContent& content, std::int64_t userId,
                         const std::vector<store::PlacedBuilding>& town, const std::vector<store::OwnedItem>& items);
wire::Json ItemLogsList(store::Transaction& tx, std::int64_t userId);

// The land of the user's town (the unlocked blocks of its user-info entry) at the level.
TownLand LoadLand(store::Transaction& tx, const GameContent& content, std::int64_t userId, std::int64_t level);
// What stands in the town: its placed things, then the obstacles of its land. A thing whose row
// is gone from the tables still takes its start cell.
std::vector<Standing> Standings(const GameContent& content, const TownLand& land,
                                const std::vector<store::PlacedBuilding>& town);

}  // namespace server
