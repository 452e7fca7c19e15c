/*
 * Holds small pieces of profile state that each have their own table: the language, redeemed gift
 * codes, like counters and named flags. Redemptions are only ever added and are then queried by
 * player, batch or code. The like counters are read and written as one whole record, and a flag is
 * simply a row that exists until it is taken.
 */
#include "server/store/profile.h"

#include "server/store/statement.h"

namespace server::store {

void CreateProfileTables(Transaction& tx) {
  tx.Exec("CREATE TABLE IF NOT EXISTS player_language (user_id INTEGER PRIMARY KEY, language INTEGER NOT NULL)");
  // The primary key allows a player one row per code, while different players may redeem the same
  // code.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS gift_redemptions (user_id INTEGER NOT NULL, code TEXT NOT NULL, "
      "batch TEXT NOT NULL, time INTEGER NOT NULL, PRIMARY KEY (user_id, code))");
  // The primary key begins with the user id and can't serve a search by code alone, which
  // CodeRedemptions does.
  tx.Exec("CREATE INDEX IF NOT EXISTS gift_redemptions_code ON gift_redemptions (code)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS player_likes (user_id INTEGER PRIMARY KEY, upvote_sum INTEGER NOT NULL, "
      "upvote_stage INTEGER NOT NULL, upvote_day INTEGER NOT NULL, upvote_day_time INTEGER NOT NULL, "
      "reward_item_id INTEGER NOT NULL, reward_count INTEGER NOT NULL, total_reward_count INTEGER NOT NULL, "
      "award_id INTEGER NOT NULL, total_count INTEGER NOT NULL, stage_count INTEGER NOT NULL, "
      "last_time INTEGER NOT NULL)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS player_flags (user_id INTEGER NOT NULL, name TEXT NOT NULL, "
      "PRIMARY KEY (user_id, name))");
}

// No stored language gives nullopt, so callers can tell it from language index 0.
std::optional<std::int64_t> LoadLanguage(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT language FROM player_language WHERE user_id = ?1");
  stmt.Bind(1, userId);
  if (!stmt.Step()) return std::nullopt;
  return stmt.Int(0);
}

void SaveLanguage(Transaction& tx, std::int64_t userId, std::int64_t languageIndex) {
  Statement stmt = tx.Prepare(
      "INSERT INTO player_language (user_id, language) VALUES (?1, ?2) "
      "ON CONFLICT (user_id) DO UPDATE SET language = ?2");
  stmt.Bind(1, userId);
  stmt.Bind(2, languageIndex);
  stmt.Run();
}

bool RedeemedCode(Transaction& tx, std::int64_t userId, const std::string& code) {
  Statement stmt = tx.Prepare("SELECT 1 FROM gift_redemptions WHERE user_id = ?1 AND code = ?2");
  stmt.Bind(1, userId);
  stmt.Bind(2, code);
  return stmt.Step();
}

bool RedeemedBatch(Transaction& tx, std::int64_t userId, const std::string& batch) {
  // An empty batch means that the code belongs to none. SaveRedemption stores such codes with an
  // empty text, so without this line one of them would block all the others for that player.
  if (batch.empty()) return false;
  Statement stmt = tx.Prepare("SELECT 1 FROM gift_redemptions WHERE user_id = ?1 AND batch = ?2");
  stmt.Bind(1, userId);
  stmt.Bind(2, batch);
  return stmt.Step();
}

// Counts over all players. As a player has at most one row per code, this is also the number of
// players who used it.
std::int64_t CodeRedemptions(Transaction& tx, const std::string& code) {
  Statement stmt = tx.Prepare("SELECT COUNT(*) FROM gift_redemptions WHERE code = ?1");
  stmt.Bind(1, code);
  return stmt.Step() ? stmt.Int(0) : 0;
}

// A plain INSERT without a conflict clause: repeating a player and code violates the primary key,
// so check RedeemedCode earlier in the same transaction.
void SaveRedemption(Transaction& tx, std::int64_t userId, const std::string& code, const std::string& batch,
                    std::int64_t time) {
  Statement stmt = tx.Prepare("INSERT INTO gift_redemptions (user_id, code, batch, time) VALUES (?1, ?2, ?3, ?4)");
  stmt.Bind(1, userId);
  stmt.Bind(2, code);
  stmt.Bind(3, batch);
  stmt.Bind(4, time);
  stmt.Run();
}

LikeRecord LoadLikes(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare(
      "SELECT upvote_sum, upvote_stage, upvote_day, upvote_day_time, reward_item_id, reward_count, "
      "total_reward_count, award_id, total_count, stage_count, last_time FROM player_likes WHERE user_id = ?1");
  stmt.Bind(1, userId);
  // A player without a row gets a default LikeRecord, so callers need no separate case for the
  // first like.
  if (!stmt.Step()) return {};
  // Filled by position, so the SELECT list must follow the member order of LikeRecord.
  return LikeRecord{stmt.Int(0), stmt.Int(1), stmt.Int(2), stmt.Int(3), stmt.Int(4), stmt.Int(5),
                    stmt.Int(6), stmt.Int(7), stmt.Int(8), stmt.Int(9), stmt.Int(10)};
}

void SaveLikes(Transaction& tx, std::int64_t userId, const LikeRecord& r) {
  // REPLACE drops the old row and writes a new one, so a column missing from this list would lose
  // its stored value on each save.
  Statement stmt = tx.Prepare(
      "INSERT OR REPLACE INTO player_likes (user_id, upvote_sum, upvote_stage, upvote_day, upvote_day_time, "
      "reward_item_id, reward_count, total_reward_count, award_id, total_count, stage_count, last_time) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
  stmt.Bind(1, userId);
  const std::int64_t values[] = {r.upvoteSum,          r.upvoteStage,       r.upvoteDay,
                                 r.upvoteDayTime,      r.upvoteRewardItemId, r.upvoteRewardCount,
                                 r.upvoteTotalRewardCount, r.awardId,       r.upvoteTotalCount,
                                 r.upvoteStageCount,   r.upvotepLastTime};
  // The user id has ?1, so values[0] goes to ?2 and values[10] to ?12.
  for (int i = 0; i < 11; ++i) stmt.Bind(i + 2, values[i]);
  stmt.Run();
}

// Raising a flag that is already up changes nothing; flags don't count.
void RaiseFlag(Transaction& tx, std::int64_t userId, const std::string& name) {
  Statement stmt = tx.Prepare("INSERT OR IGNORE INTO player_flags (user_id, name) VALUES (?1, ?2)");
  stmt.Bind(1, userId);
  stmt.Bind(2, name);
  stmt.Run();
}

// Tests and clears in one statement: RETURNING yields a row only if one was deleted. After a flag
// is raised twice, the first take returns true and the next false.
bool TakeFlag(Transaction& tx, std::int64_t userId, const std::string& name) {
  Statement stmt = tx.Prepare("DELETE FROM player_flags WHERE user_id = ?1 AND name = ?2 RETURNING 1");
  stmt.Bind(1, userId);
  stmt.Bind(2, name);
  return stmt.Step();
}

}  // namespace server::store
