// The big-order members of the guild records (guild_records.h): the guild's order, what its
// conditions still need and its points, and a member's points, milestones and offers, as the
// store last holds them for the guild's current cycle (each big-order call brings them to the
// current cycle first).
#pragma once

#include <cstdint>

#include "server/store/transaction.h"
#include "server/wire/answer.h"

namespace server {

// `Coc`: bigOrderType, cycleId, bigOrderId, bigOrderList (JSON text of an array of one map from
// condition id to count still needed) and points.
void FillBigOrderCoc(store::Transaction& tx, std::int64_t cocId, wire::Json& record);
// `CocMember`: points, pointsAchievementList, cocPointsRankingList, userPointsRankingList; zeros
// and empty maps when the member's state is of another cycle or guild.
void FillBigOrderMember(store::Transaction& tx, std::int64_t userId, std::int64_t cocId, wire::Json& record);

}  // namespace server
