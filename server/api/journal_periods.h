// The rank journal's issues on the server clock: which issue is current, the running period the
// scores count in (the next issue's), the freeze of each closed issue's final rankings with the
// band rewards mailed once to every ranked player, and the journal's reads.
#pragma once

#include <cstdint>

#include "server/api/api.h"
#include "server/api/game_content.h"
#include "server/store/transaction.h"

namespace server {

struct GameApiOptions;

// The period the running rankings count in at `now`: the number of the next issue.
std::int64_t JournalRunningPeriod(const GameContent& content, std::int64_t now);
// Freezes every issue closed by `now` and not frozen yet (the current one included): each list
// the issue prints keeps its final ranking, and each ranked player gets the band's reward by
// mail. Returns how many issues it froze.
int FreezeDueIssues(store::Transaction& tx, const GameContent& content, std::int64_t now);
// "game.init" "journalInfo": the current issue ({} without a newspaper row or compose rows);
// issues that closed are frozen first.
wire::Json JournalInfoRecord(store::Transaction& tx, const GameContent& content, std::int64_t now);

// journal.getRank, journal.getHistory, journal.historyInfo
void RegisterJournalPeriodApis(Api& api, const GameApiOptions& options);

}  // namespace server
