/*
 * Puts a list of seed rows into the running period's rankings, checking and storing them one by
 * one, so a bad row ends the run with a refusal naming its index after the rows before it have
 * reached the store.
 */
#include <string>

#include "server/api/journal_periods.h"
#include "server/api/seed.h"
#include "server/store/rankings.h"

namespace server {

std::optional<SeedRefusal> SeedJournalScores(SeedContext& seed, const wire::Json& rows) {
  const std::int64_t period = JournalRunningPeriod(seed.content(), seed.now());
  // With three rows the scores are stamped now - 3, now - 2 and now - 1, so list order decides who
  // scored first.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string where = "journalScores[" + std::to_string(i) + "]";
    const wire::Json& row = rows[i];
    const auto player = seed.RowPlayer(row, where);
    if (const auto* refusal = std::get_if<SeedRefusal>(&player)) return *refusal;
    const std::int64_t* userId = std::get_if<std::int64_t>(&player);
    if (!row.contains("list") || !row["list"].is_number_integer() || !seed.content().rankings().List(row["list"].get<std::int64_t>()))
      return SeedRefusal{where, "names no ranking the server keeps"};
    if (!row.contains("score") || !row["score"].is_number_integer() || row["score"].get<std::int64_t>() < 1)
      return SeedRefusal{where, "score is not above 0"};
    // Earlier rows reached their scores earlier.
    store::AddScore(seed.tx(), row["list"].get<std::int64_t>(), period, *userId, row["score"].get<std::int64_t>(),
                    seed.now() - static_cast<std::int64_t>(rows.size() - i));
  }
  return std::nullopt;
}

}  // namespace server
