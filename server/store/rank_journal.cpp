/*
 * Stores the final rankings of closed periods: one table marks a period as frozen, the other holds
 * a row per period, list and rank. The mark and the rows are written by separate calls, so both
 * belong in one transaction, or a period could stand marked with only part of its rows.
 * MarkIssueFrozen returns true just for the call that sets the mark, which tells the caller
 * whether the rows are still to be written. The functions that read results do not consult the
 * mark.
 */
#include "server/store/rank_journal.h"

#include "server/store/statement.h"

namespace server::store {

void CreateRankJournalTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS rank_journal_issues (period INTEGER PRIMARY KEY, frozen_at INTEGER NOT NULL)");
  // The key allows one row per rank, so tied players need distinct ranks. Its column order also
  // lets a range of ranks be read straight off the key.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS rank_journal_results (period INTEGER NOT NULL, list_id INTEGER NOT NULL, "
      "rank INTEGER NOT NULL, user_id INTEGER NOT NULL, score INTEGER NOT NULL, reached_at INTEGER NOT NULL, "
      "PRIMARY KEY (period, list_id, rank))");
  // The primary key starts with the period, so finding one player's rows across periods needs this
  // index.
  tx.Exec("CREATE INDEX IF NOT EXISTS rank_journal_results_user ON rank_journal_results (user_id, period DESC)");
}

bool IssueFrozen(Transaction& tx, std::int64_t period) {
  Statement stmt = tx.Prepare("SELECT 1 FROM rank_journal_issues WHERE period = ?1");
  stmt.Bind(1, period);
  return stmt.Step();
}

std::optional<std::int64_t> LastFrozenIssue(Transaction& tx) {
  Statement stmt = tx.Prepare("SELECT MAX(period) FROM rank_journal_issues");
  // MAX over an empty table still yields one row, holding NULL. The null test is therefore what
  // detects that no issue is frozen.
  if (!stmt.Step() || stmt.IsNull(0)) return std::nullopt;
  return stmt.Int(0);
}

bool MarkIssueFrozen(Transaction& tx, std::int64_t period, std::int64_t time) {
  // Checking first turns a repeat into a false result instead of a key conflict, and the first
  // freezing time stays.
  if (IssueFrozen(tx, period)) return false;
  tx.Prepare("INSERT INTO rank_journal_issues (period, frozen_at) VALUES (?1, ?2)").Bind(1, period).Bind(2, time).Run();
  return true;
}

void SaveJournalResult(Transaction& tx, std::int64_t period, std::int64_t listId, const JournalResult& r) {
  tx.Prepare(
        "INSERT INTO rank_journal_results (period, list_id, rank, user_id, score, reached_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .Bind(1, period)
      .Bind(2, listId)
      .Bind(3, r.rank)
      .Bind(4, r.userId)
      .Bind(5, r.score)
      .Bind(6, r.reachedAt)
      .Run();
}

namespace {
// Fields are filled by position, so each SELECT read through here must list rank, user_id, score,
// reached_at in that order. All four are integers, and a swap would compile unnoticed.
JournalResult ReadResult(Statement& stmt) { return JournalResult{stmt.Int(0), stmt.Int(1), stmt.Int(2), stmt.Int(3)}; }
}  // namespace

std::vector<JournalResult> LoadJournalResults(Transaction& tx, std::int64_t period, std::int64_t listId,
                                              std::int64_t firstRank, std::int64_t lastRank) {
  std::vector<JournalResult> out;
  // BETWEEN includes both ends: ranks 1 to 10 give up to ten rows, and a first rank above the last
  // gives none.
  Statement stmt = tx.Prepare(
      "SELECT rank, user_id, score, reached_at FROM rank_journal_results WHERE period = ?1 AND list_id = ?2 "
      "AND rank BETWEEN ?3 AND ?4 ORDER BY rank");
  stmt.Bind(1, period).Bind(2, listId).Bind(3, firstRank).Bind(4, lastRank);
  while (stmt.Step()) out.push_back(ReadResult(stmt));
  return out;
}

std::optional<JournalResult> LoadJournalResultOf(Transaction& tx, std::int64_t period, std::int64_t listId,
                                                 std::int64_t userId) {
  Statement stmt = tx.Prepare(
      "SELECT rank, user_id, score, reached_at FROM rank_journal_results WHERE period = ?1 AND list_id = ?2 "
      "AND user_id = ?3");
  stmt.Bind(1, period).Bind(2, listId).Bind(3, userId);
  if (!stmt.Step()) return std::nullopt;
  return ReadResult(stmt);
}

std::vector<JournalPlacing> LoadJournalPlacings(Transaction& tx, std::int64_t userId, int limit) {
  std::vector<JournalPlacing> out;
  // The limit counts rows, not periods. For a player placed on three lists in each issue, a limit
  // of 4 returns the newest issue's three and the lowest list id of the one before.
  Statement stmt = tx.Prepare(
      "SELECT period, list_id, rank FROM rank_journal_results WHERE user_id = ?1 ORDER BY period DESC, list_id "
      "LIMIT ?2");
  stmt.Bind(1, userId).Bind(2, static_cast<std::int64_t>(limit));
  while (stmt.Step()) out.push_back(JournalPlacing{stmt.Int(0), stmt.Int(1), stmt.Int(2)});
  return out;
}

}  // namespace server::store
