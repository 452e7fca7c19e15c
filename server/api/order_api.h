// The orders' share of "game.init" and "visit.init".
#pragma once

#include <cstdint>
#include <vector>

#include "server/api/game_content.h"
#include "server/api/order_grants.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/transaction.h"

namespace server {

// Gives every open, empty slot of the order boards an order (the first orders of a new player,
// and slots a level opened while the client was away), by the player's level.
void FillOpenSlots(store::Transaction& tx, const GameContent& content, OrderDice& dice, const store::Player& player,
                   std::int64_t now);

// Fills "orderBoardList", "orderList", "orderBoardReward", "orderBuildingFriendshipList" and
// "orderTrainList" of a town payload from the store, and puts today's counts into the profile
// entries "12" and "113" (an earlier day's counts read as none), read from the player's info
// entries `info`.
void FillOrderMembers(store::Transaction& tx, const GameContent& content, const store::Player& player,
                      const std::vector<store::InfoEntry>& info, std::int64_t now, wire::Json& payload);
// Fills "orderBoardList" and "orderList" of a town payload from the store: the boards and the
// orders on their slots, which a visitor's map shows on the board too.
void FillBoardOrders(store::Transaction& tx, const GameContent& content, std::int64_t userId, wire::Json& payload);
// The trains' records of a town ("orderTrainList"), keyed by board id.
wire::Json OrderTrainList(store::Transaction& tx, std::int64_t userId);

}  // namespace server
