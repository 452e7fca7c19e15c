/*
 * Stores follows, friend codes, footsteps and likes in four SQLite tables. CreateSocialTables has
 * to run before the other functions, which prepare SQL on the caller's Transaction, bind the
 * numbered parameters and then step or run it. The rows are the only state shared between calls,
 * and the primary keys decide what counts as a duplicate. Nothing here commits; that is left to
 * the caller.
 */
#include "server/store/social.h"

#include "server/store/statement.h"

namespace server::store {

void CreateSocialTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS follows (user_id INTEGER NOT NULL, target_id INTEGER NOT NULL, "
      "time INTEGER NOT NULL, seen INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (user_id, target_id))");
  // The primary key starts with user_id, so it does not serve a search by target_id alone; Fans
  // and MarkFansSeen would scan the whole table without this index.
  tx.Exec("CREATE INDEX IF NOT EXISTS follows_target ON follows (target_id)");
  tx.Exec("CREATE TABLE IF NOT EXISTS friend_codes (user_id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS footsteps (owner_id INTEGER NOT NULL, visitor_id INTEGER NOT NULL, "
      "kind INTEGER NOT NULL, time INTEGER NOT NULL, PRIMARY KEY (owner_id, visitor_id, kind))");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS likes_given (liker_id INTEGER NOT NULL, target_id INTEGER NOT NULL, "
      "day INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY (liker_id, target_id, day))");
}

// Looking first gives the answer, since Run reports no changed rows. A repeated follow returns
// false and keeps its old time and seen mark; a new row starts unseen through the column's
// default.
bool SaveFollow(Transaction& tx, std::int64_t userId, std::int64_t targetId, std::int64_t time) {
  if (Follows(tx, userId, targetId)) return false;
  Statement stmt = tx.Prepare(
      "INSERT INTO follows (user_id, target_id, time) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING");
  stmt.Bind(1, userId);
  stmt.Bind(2, targetId);
  stmt.Bind(3, time);
  stmt.Run();
  return true;
}

bool DeleteFollow(Transaction& tx, std::int64_t userId, std::int64_t targetId) {
  if (!Follows(tx, userId, targetId)) return false;
  Statement stmt = tx.Prepare("DELETE FROM follows WHERE user_id = ?1 AND target_id = ?2");
  stmt.Bind(1, userId);
  stmt.Bind(2, targetId);
  stmt.Run();
  return true;
}

bool Follows(Transaction& tx, std::int64_t userId, std::int64_t targetId) {
  Statement stmt = tx.Prepare("SELECT 1 FROM follows WHERE user_id = ?1 AND target_id = ?2");
  stmt.Bind(1, userId);
  stmt.Bind(2, targetId);
  return stmt.Step();
}

std::vector<std::int64_t> Following(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT target_id FROM follows WHERE user_id = ?1 ORDER BY time, target_id");
  stmt.Bind(1, userId);
  return stmt.Ints();
}

std::vector<Fan> Fans(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT user_id, seen FROM follows WHERE target_id = ?1 ORDER BY time, user_id");
  stmt.Bind(1, userId);
  std::vector<Fan> out;
  while (stmt.Step()) out.push_back({stmt.Int(0), stmt.Int(1) != 0});
  return out;
}

void MarkFansSeen(Transaction& tx, std::int64_t userId) {
  // Rows already marked are left out, so a repeated call rewrites nothing.
  Statement stmt = tx.Prepare("UPDATE follows SET seen = 1 WHERE target_id = ?1 AND seen = 0");
  stmt.Bind(1, userId);
  stmt.Run();
}

std::optional<std::string> LoadFriendCode(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT code FROM friend_codes WHERE user_id = ?1");
  stmt.Bind(1, userId);
  if (!stmt.Step()) return std::nullopt;
  return stmt.Text(0);
}

bool SaveFriendCode(Transaction& tx, std::int64_t userId, const std::string& code) {
  // The upsert below settles only a clash on user_id, by replacing that player's code. A clash on
  // the unique code would make Run throw, so a held code is refused here.
  if (FindByFriendCode(tx, code)) return false;
  Statement stmt = tx.Prepare(
      "INSERT INTO friend_codes (user_id, code) VALUES (?1, ?2) ON CONFLICT (user_id) DO UPDATE SET code = ?2");
  stmt.Bind(1, userId);
  stmt.Bind(2, code);
  stmt.Run();
  return true;
}

std::optional<std::int64_t> FindByFriendCode(Transaction& tx, const std::string& code) {
  Statement stmt = tx.Prepare("SELECT user_id FROM friend_codes WHERE code = ?1");
  stmt.Bind(1, code);
  if (!stmt.Step()) return std::nullopt;
  return stmt.Int(0);
}

void SaveFootstep(Transaction& tx, std::int64_t ownerId, std::int64_t visitorId, Footstep kind, std::int64_t time) {
  // A repeat at time 200 overwrites the 100 stored before, while a kHelp by the same visitor has
  // its own row beside the kVisit.
  Statement stmt = tx.Prepare(
      "INSERT INTO footsteps (owner_id, visitor_id, kind, time) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT (owner_id, visitor_id, kind) DO UPDATE SET time = ?4");
  stmt.Bind(1, ownerId);
  stmt.Bind(2, visitorId);
  stmt.Bind(3, static_cast<std::int64_t>(kind));
  stmt.Bind(4, time);
  stmt.Run();
}

std::vector<std::int64_t> Footsteps(Transaction& tx, std::int64_t ownerId, Footstep kind, int limit) {
  // Equal times fall back to visitor_id, which keeps the order stable. SQLite reads a negative
  // limit as no limit.
  Statement stmt = tx.Prepare(
      "SELECT visitor_id FROM footsteps WHERE owner_id = ?1 AND kind = ?2 ORDER BY time DESC, visitor_id LIMIT ?3");
  stmt.Bind(1, ownerId);
  stmt.Bind(2, static_cast<std::int64_t>(kind));
  stmt.Bind(3, static_cast<std::int64_t>(limit));
  return stmt.Ints();
}

// The subquery counts the likes the player already gave that day, so the first target gets seq 0,
// the second 1 and the third 2. LikesOnDay sorts by it, as the table holds no finer time than the
// day. A second like of the same target that day hits the primary key and leaves the row and its
// place unchanged.
void SaveLikeGiven(Transaction& tx, std::int64_t likerId, std::int64_t targetId, std::int64_t day) {
  Statement stmt = tx.Prepare(
      "INSERT INTO likes_given (liker_id, target_id, day, seq) VALUES (?1, ?2, ?3, "
      "(SELECT COUNT(*) FROM likes_given WHERE liker_id = ?1 AND day = ?3)) ON CONFLICT DO NOTHING");
  stmt.Bind(1, likerId);
  stmt.Bind(2, targetId);
  stmt.Bind(3, day);
  stmt.Run();
}

bool LikedOnDay(Transaction& tx, std::int64_t likerId, std::int64_t targetId, std::int64_t day) {
  Statement stmt = tx.Prepare("SELECT 1 FROM likes_given WHERE liker_id = ?1 AND target_id = ?2 AND day = ?3");
  stmt.Bind(1, likerId);
  stmt.Bind(2, targetId);
  stmt.Bind(3, day);
  return stmt.Step();
}

std::vector<std::int64_t> LikesOnDay(Transaction& tx, std::int64_t likerId, std::int64_t day) {
  Statement stmt = tx.Prepare("SELECT target_id FROM likes_given WHERE liker_id = ?1 AND day = ?2 ORDER BY seq");
  stmt.Bind(1, likerId);
  stmt.Bind(2, day);
  return stmt.Ints();
}

}  // namespace server::store
