// The running rankings: each player's score per ranking list and period, with the time the
// score was last raised (an earlier time ranks first among equal scores). Order of a ranking:
// score descending, then the earlier time, then the lower user id. The queries walk the index
// (list, period, score DESC, reached_at, user_id), so a top and one player's rank read only the
// rows ahead of it, never the whole list. Functions work inside the caller's transaction;
// values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

void CreateRankingTables(Transaction& tx);

struct RankScore {
  std::int64_t userId = 0;
  std::int64_t score = 0;
  std::int64_t reachedAt = 0;  // server second the score was last raised
  bool operator==(const RankScore&) const = default;
};

// Adds `amount` (above 0; anything else is ignored) to the player's score and stamps `time`.
void AddScore(Transaction& tx, std::int64_t listId, std::int64_t period, std::int64_t userId, std::int64_t amount,
              std::int64_t time);
std::optional<RankScore> LoadScore(Transaction& tx, std::int64_t listId, std::int64_t period, std::int64_t userId);
// The best `limit` players of the list and period, best first.
std::vector<RankScore> TopScores(Transaction& tx, std::int64_t listId, std::int64_t period, int limit);
// The player's 1-based place, or nothing when the player has no score or stands below `limit`
// (only the rows ahead, at most `limit`, are counted).
std::optional<int> RankOf(Transaction& tx, std::int64_t listId, std::int64_t period, std::int64_t userId, int limit);

// Current-rank rewards claimed: one per player, list, period and band.
bool RankAwardClaimed(Transaction& tx, std::int64_t listId, std::int64_t period, std::int64_t userId,
                      std::int64_t awardId);
// False (and nothing written) when it was claimed already.
bool SaveRankAwardClaim(Transaction& tx, std::int64_t listId, std::int64_t period, std::int64_t userId,
                        std::int64_t awardId, std::int64_t time);

}  // namespace server::store
