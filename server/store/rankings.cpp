/*
 * Keeps running scores per list and period, and the claims made on rank rewards. AddScore
 * accumulates into one row per player, which TopScores and RankOf then read in the same order.
 * That order is spelled out in the index, in the ORDER BY of TopScores and in the three conditions
 * of RankOf, so a change to the tie rule must reach all of them. Claims stand apart: their
 * functions never look at scores, so the caller decides whether a place earns the award.
 */
#include "server/store/rankings.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "server/store/statement.h"

namespace server::store {

void CreateRankingTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS rank_scores (list_id INTEGER NOT NULL, period INTEGER NOT NULL, "
      "user_id INTEGER NOT NULL, score INTEGER NOT NULL, reached_at INTEGER NOT NULL, "
      "PRIMARY KEY (list_id, period, user_id))");
  // The primary key sorts a period's rows by user id, which is no help for ranking. This index has
  // the ranking order and holds every column TopScores reads.
  tx.Exec(
      "CREATE INDEX IF NOT EXISTS rank_scores_order ON rank_scores (list_id, period, score DESC, reached_at, "
      "user_id)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS rank_award_claims (list_id INTEGER NOT NULL, period INTEGER NOT NULL, "
      "user_id INTEGER NOT NULL, award_id INTEGER NOT NULL, time INTEGER NOT NULL, "
      "PRIMARY KEY (user_id, list_id, period, award_id))");
}

void AddScore(Transaction& tx, std::int64_t listId, std::int64_t period, std::int64_t userId, std::int64_t amount,
              std::int64_t time) {
  // A zero amount would otherwise stamp a new time without raising the score, and cost the player
  // their place among equals.
  if (amount <= 0) return;
  // In the update, plain score is the stored value and excluded.score the amount just offered. A
  // stored 50 reached at 100, given 20 at 130, becomes 70 reached at 130.
  tx.Prepare(
        "INSERT INTO rank_scores (list_id, period, user_id, score, reached_at) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (list_id, period, user_id) DO UPDATE SET score = score + excluded.score, "
        "reached_at = excluded.reached_at")
      .Bind(1, listId)
      .Bind(2, period)
      .Bind(3, userId)
      .Bind(4, amount)
      .Bind(5, time)
      .Run();
}

std::optional<RankScore> LoadScore(Transaction& tx, std::int64_t listId, std::int64_t period, std::int64_t userId) {
  Statement stmt = tx.Prepare(
      "SELECT score, reached_at FROM rank_scores WHERE list_id = ?1 AND period = ?2 AND user_id = ?3");
  stmt.Bind(1, listId).Bind(2, period).Bind(3, userId);
  if (!stmt.Step()) return std::nullopt;
  return RankScore{userId, stmt.Int(0), stmt.Int(1)};
}

std::vector<RankScore> TopScores(Transaction& tx, std::int64_t listId, std::int64_t period, int limit) {
  std::vector<RankScore> out;
  // SQLite takes a negative LIMIT as no limit, so -1 would return the whole list without this
  // return.
  if (limit <= 0) return out;
  Statement stmt = tx.Prepare(
      "SELECT user_id, score, reached_at FROM rank_scores WHERE list_id = ?1 AND period = ?2 "
      "ORDER BY score DESC, reached_at, user_id LIMIT ?3");
  stmt.Bind(1, listId).Bind(2, period).Bind(3, static_cast<std::int64_t>(limit));
  while (stmt.Step()) out.push_back(RankScore{stmt.Int(0), stmt.Int(1), stmt.Int(2)});
  return out;
}

std::optional<int> RankOf(Transaction& tx, std::int64_t listId, std::int64_t period, std::int64_t userId, int limit) {
  // The player's own score and time are the values the other rows are compared with below.
  std::optional<RankScore> mine = LoadScore(tx, listId, period, userId);
  if (!mine || limit <= 0) return std::nullopt;
  // Three index ranges ahead of the player: a higher score; the same score reached earlier; the
  // same score and time with a lower id. Each stops once `limit` rows are counted.
  Statement stmt = tx.Prepare(
      "SELECT (SELECT COUNT(*) FROM (SELECT 1 FROM rank_scores WHERE list_id = ?1 AND period = ?2 AND score > ?3 "
      "LIMIT ?6)) + (SELECT COUNT(*) FROM (SELECT 1 FROM rank_scores WHERE list_id = ?1 AND period = ?2 AND "
      "score = ?3 AND reached_at < ?4 LIMIT ?6)) + (SELECT COUNT(*) FROM (SELECT 1 FROM rank_scores WHERE "
      "list_id = ?1 AND period = ?2 AND score = ?3 AND reached_at = ?4 AND user_id < ?5 LIMIT ?6))");
  stmt.Bind(1, listId)
      .Bind(2, period)
      .Bind(3, mine->score)
      .Bind(4, mine->reachedAt)
      .Bind(5, userId)
      .Bind(6, static_cast<std::int64_t>(limit));
  // A SELECT of bare subqueries yields exactly one row, even when all the counts are 0.
  stmt.Step();
  const std::int64_t ahead = stmt.Int(0);
  // Each count is capped on its own, so the sum is exact only while it is below the limit. With
  // limit 100, 40 higher scores, 2 earlier times and 1 lower id make 43 ahead and place 44. 99
  // ahead is place 100, the last one reported.
  if (ahead >= limit) return std::nullopt;
  return static_cast<int>(ahead) + 1;
}

bool RankAwardClaimed(Transaction& tx, std::int64_t listId, std::int64_t period, std::int64_t userId,
                      std::int64_t awardId) {
  // Here ?1 is the user and ?2 the list, while the insert in SaveRankAwardClaim starts with the
  // list. The types are the same, so a mix-up would compile.
  Statement stmt = tx.Prepare(
      "SELECT 1 FROM rank_award_claims WHERE user_id = ?1 AND list_id = ?2 AND period = ?3 AND award_id = ?4");
  stmt.Bind(1, userId).Bind(2, listId).Bind(3, period).Bind(4, awardId);
  return stmt.Step();
}

bool SaveRankAwardClaim(Transaction& tx, std::int64_t listId, std::int64_t period, std::int64_t userId,
                        std::int64_t awardId, std::int64_t time) {
  // The key has no time in it, so a second claim at a later time is still a duplicate; this check
  // reports it as false before the insert can conflict.
  if (RankAwardClaimed(tx, listId, period, userId, awardId)) return false;
  tx.Prepare("INSERT INTO rank_award_claims (list_id, period, user_id, award_id, time) VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(1, listId)
      .Bind(2, period)
      .Bind(3, userId)
      .Bind(4, awardId)
      .Bind(5, time)
      .Run();
  return true;
}

}  // namespace server::store
