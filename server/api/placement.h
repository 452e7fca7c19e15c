// The rules a new thing is placed by, for every request that places one ("building.put",
// "plant.putSoil", "tree.plant"): the footprint sent must be the tables' one, and the player's
// level, the thing's limit and the land must allow it.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "server/api/api.h"
#include "server/api/game_content.h"
#include "server/store/players.h"
#include "server/store/town.h"
#include "server/store/transaction.h"

namespace server {

// Parameters 1 to 4 of a request that places a new thing:
// [user id, item id, [start cell, end cell], block ids, orientation, ...].
struct PlaceParams {
  std::int64_t itemDefId = 0;
  Rect sent;
  std::vector<int> blocks;
  int orient = 0;
};
// The parameters, or the BadParameter answer naming the first one that is absent or mistyped.
std::variant<PlaceParams, Message> ReadPlaceParams(const Context& c);

// The footprint of the row at the sent start cell turned to `orient`, when its end cell is the
// one sent and the block ids sent are those under it; else the refusal.
std::variant<Rect, Message> CheckFootprint(const MapContent& map, const BuildingRow& row, const Rect& sent,
                                           int orient, const std::vector<int>& blocks);

// Nothing when one more thing of the item may stand on `rect` in the player's town (`things`
// are its placed things): the level it needs, its limit at the level, and the land and what
// stands on it; else the refusal.
std::optional<Message> CheckPlacement(store::Transaction& tx, const GameContent& content, const BuildingRow& row,
                                      std::int64_t itemDefId, const Rect& rect, const store::Player& player,
                                      const std::vector<store::PlacedBuilding>& things);

}  // namespace server
