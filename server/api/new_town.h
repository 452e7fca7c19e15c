// A player's record and town made from a town description of the content (the starting town of
// a new player, the robot friend's town, a seeded player's town): the profile, items, user-info
// entries, the things on the map and the records of its young trees.
#pragma once

#include <cstdint>
#include <optional>

#include "server/api/game_content.h"
#include "server/store/transaction.h"

namespace server {

// Inserts the player with the town and returns its user id: the next id of a login without
// `userId`, else that reserved id (store::InsertPlayerWithId). The description's things must have
// passed CheckTown.
std::int64_t CreateTown(store::Transaction& tx, const GameContent& content, const StartingState& town,
                        std::int64_t now, std::optional<std::int64_t> userId = std::nullopt);

}  // namespace server
