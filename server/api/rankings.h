// The running rankings' scores: the server's handlers of the action a list counts add to it
// (likes received, coins from orders and sales, big-order points); the client never sends a
// score. The scores count in the running period.
#pragma once

#include <cstdint>

#include "server/api/game_content.h"
#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

// The period whose running rankings count at `now`. Every running list shares it.
std::int64_t RunningRankPeriod(store::Transaction& tx, const GameContent& content, std::int64_t now);

// Adds `amount` (nothing below 1) to the player's score in every list that counts `action`, in
// the running period, stamped `now`.
void AddRankScore(store::Transaction& tx, const GameContent& content, std::int64_t userId, RankAction action,
                  std::int64_t amount, std::int64_t now);

// One ranked player as the rankings send it: userId, iconId, townName (in double quotes),
// userLv, score, chamberName (the guild's name, or null) and rank.
wire::Json RankUserRecord(store::Transaction& tx, std::int64_t userId, std::int64_t score, int rank);

}  // namespace server
