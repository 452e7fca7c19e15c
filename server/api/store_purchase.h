// Buying units of a store item at the store's rising price, for "item.buy" and for the requests
// that buy and place in one ("building.buy").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/api/api.h"
#include "server/api/game_content.h"
#include "server/store/players.h"

namespace server {

// Buys `units` of the item for the session's user (the caller checked the user id parameter).
// Notes the units under BoughtNote(item) for the later requests of the package.
Message BuyFromStore(Context& c, const GameContent& content, std::int64_t itemDefId, std::int64_t units);
std::string BoughtNote(std::int64_t itemDefId);

// The locks of a purchase, as the client shows them: a player below `level` is refused
// (kLevelTooLow), and so is a collection piece the player's collection has not registered
// (kNotCollected).
std::optional<Message> CheckUnlocked(Context& c, const ItemDef& item, const store::Player& player, std::int64_t level);
// Whether the player's collection has completed the piece (collection_api.cpp).
bool IsCollected(Context& c, std::int64_t itemDefId);

// The store price of one unit after `bought` earlier ones at server second `now`:
// ceil(discount x (priceBase + bought x priceRiseRate)) in single precision, the discount
// applying within its window; nothing beyond what a count holds.
std::optional<std::int64_t> StoreUnitPrice(const StoreRow& row, std::int64_t bought, std::int64_t now);

}  // namespace server
