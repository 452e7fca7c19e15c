// The one road of every gain into a player's purse and stock: harvests, products, the mine's
// drops, order and train rewards, goods taken off a stand, purchases and level-up rewards.
// Each gain meets the depot that stores its item the way the client's own check meets it, so
// the server refuses what the client refuses and grants what the client grants.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/api/api.h"
#include "server/api/game_content.h"
#include "server/store/players.h"

namespace server {

enum class DepotRule {
  // Refused when the item's depot is full already; a gain from below the limit may pass it (the
  // client's check of rewards, harvests and products).
  kFullRefuses,
  // Added whatever the depot holds (the client adds quick buys, store purchases and level-up
  // rewards past the limit).
  kPastLimit,
};

// What the depot that stores the item holds and its limit; nothing when the item has no depot
// or no depot of its kind stands in the town, so no limit applies.
struct DepotRoom {
  int buildingDefId = 0;
  std::int64_t fill = 0;
  std::int64_t limit = 0;
};
std::optional<DepotRoom> DepotOf(store::Transaction& tx, const GameContent& content, std::int64_t userId,
                                 std::int64_t itemDefId);

// Grants the gain: coins and diamonds into `player` (saved by the caller), items into the stock.
// Refused with kDepotFull under kFullRefuses when the depot is full, kAmountTooLarge when a
// count would pass what it holds; a refusal's changes go with the request.
std::optional<Message> Grant(Context& c, const GameContent& content, store::Player& player, const Cost& gain,
                             DepotRule rule = DepotRule::kFullRefuses);
// Climbs the level by the level table from the player's experience (added by the caller) and
// grants each level reached its rewards past the depots' limits, as the client's level-up window
// applies them. Something only when a count would overflow.
std::optional<Message> ClimbLevels(Context& c, const GameContent& content, store::Player& player);
// The same for an entity id of coins, diamonds or an item; other entities are left out.
std::optional<Message> GrantEntity(Context& c, const GameContent& content, store::Player& player,
                                   const std::string& entity, std::int64_t amount,
                                   DepotRule rule = DepotRule::kFullRefuses);

}  // namespace server
