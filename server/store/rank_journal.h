// The rank journal's frozen results: for each issue (period) the server has closed, the final
// ranking of every list the issue prints (score, then the earlier time it was reached, then the
// lower user id), taken once from the running scores of that period. Functions work inside the
// caller's transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

void CreateRankJournalTables(Transaction& tx);

struct JournalResult {
  std::int64_t rank = 0;
  std::int64_t userId = 0;
  std::int64_t score = 0;
  std::int64_t reachedAt = 0;
  bool operator==(const JournalResult&) const = default;
};

// Whether the issue's results are frozen; the highest frozen issue (none before the first).
bool IssueFrozen(Transaction& tx, std::int64_t period);
std::optional<std::int64_t> LastFrozenIssue(Transaction& tx);
// Marks the issue frozen; false (nothing written) when it was already.
bool MarkIssueFrozen(Transaction& tx, std::int64_t period, std::int64_t time);
void SaveJournalResult(Transaction& tx, std::int64_t period, std::int64_t listId, const JournalResult& result);
// The list's results of the issue from `firstRank` to `lastRank`, best first.
std::vector<JournalResult> LoadJournalResults(Transaction& tx, std::int64_t period, std::int64_t listId,
                                              std::int64_t firstRank, std::int64_t lastRank);
std::optional<JournalResult> LoadJournalResultOf(Transaction& tx, std::int64_t period, std::int64_t listId,
                                                 std::int64_t userId);
struct JournalPlacing {
  std::int64_t period = 0;
  std::int64_t listId = 0;
  std::int64_t rank = 0;
};
// Every frozen place of the player, newest issue first, at most `limit`.
std::vector<JournalPlacing> LoadJournalPlacings(Transaction& tx, std::int64_t userId, int limit);

}  // namespace server::store
