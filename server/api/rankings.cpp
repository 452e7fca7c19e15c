/*
 * Adds an action's points to the ranked lists, using the journal's running period as the ranking
 * period, so a change to the journal's periods moves the rankings too.
 */
#include "server/api/rankings.h"

#include "server/api/journal_periods.h"

#include "server/store/rankings.h"

namespace server {

std::int64_t RunningRankPeriod(store::Transaction&, const GameContent& content, std::int64_t now) {
  return JournalRunningPeriod(content, now);
}

void AddRankScore(store::Transaction& tx, const GameContent& content, std::int64_t userId, RankAction action,
                  std::int64_t amount, std::int64_t now) {
  if (amount < 1 || action == RankAction::kNone) return;
  const std::int64_t period = RunningRankPeriod(tx, content, now);
  // Several lists may count one action; each gets the full amount.
  for (const RankedList& list : content.rankings().Lists())
    if (list.action == action) store::AddScore(tx, list.listId, period, userId, amount, now);
}

}  // namespace server
