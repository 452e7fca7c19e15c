/*
 * Persists the daily sign-in and the seven-day gift. A sign-in is one row per player, overwritten
 * as a whole. A seven-day gift is a start row plus one row per claimed day, and loading joins the
 * two into one record. The start row decides whether the activity exists for a player, so it
 * should be written before claims are added.
 */
#include "server/store/events.h"

#include "server/store/statement.h"

namespace server::store {

void CreateEventTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS activity_sign_in (user_id INTEGER PRIMARY KEY, curr_signed_count INTEGER NOT NULL, "
      "total_signed_count INTEGER NOT NULL, signed_time INTEGER NOT NULL)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS activity_seven_day (user_id INTEGER NOT NULL, activity_id INTEGER NOT NULL, "
      "start_time INTEGER NOT NULL, PRIMARY KEY (user_id, activity_id))");
  // The key covers the day, so the database itself rejects a second claim of the same day; seq
  // only records the claim order.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS activity_seven_day_claims (user_id INTEGER NOT NULL, activity_id INTEGER NOT NULL, "
      "seq INTEGER NOT NULL, day INTEGER NOT NULL, PRIMARY KEY (user_id, activity_id, day))");
}

std::optional<SignInRecord> LoadSignIn(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare(
      "SELECT curr_signed_count, total_signed_count, signed_time FROM activity_sign_in WHERE user_id = ?1");
  stmt.Bind(1, userId);
  // Nothing means the player has not signed in yet, as opposed to a record with zero counts.
  if (!stmt.Step()) return std::nullopt;
  return SignInRecord{stmt.Int(0), stmt.Int(1), stmt.Int(2)};
}

// Stores the three values as given. Counting up and any reset of the current count happen in the
// caller.
void SaveSignIn(Transaction& tx, std::int64_t userId, const SignInRecord& r) {
  tx.Prepare(
        "INSERT INTO activity_sign_in (user_id, curr_signed_count, total_signed_count, signed_time) VALUES (?1, ?2, "
        "?3, ?4) ON CONFLICT (user_id) DO UPDATE SET curr_signed_count = ?2, total_signed_count = ?3, signed_time = ?4")
      .Bind(1, userId)
      .Bind(2, r.currSignedCount)
      .Bind(3, r.totalSignedCount)
      .Bind(4, r.signedTime)
      .Run();
}

std::optional<SevenDayRecord> LoadSevenDay(Transaction& tx, std::int64_t userId, std::int64_t activityId) {
  Statement stmt = tx.Prepare("SELECT start_time FROM activity_seven_day WHERE user_id = ?1 AND activity_id = ?2");
  stmt.Bind(1, userId).Bind(2, activityId);
  // Without a start row the claims are not even looked at.
  if (!stmt.Step()) return std::nullopt;
  SevenDayRecord out{stmt.Int(0), {}};
  // Sorted by seq and not by day: claims of day 3 and then day 1 come back as 3, 1.
  Statement days = tx.Prepare(
      "SELECT day FROM activity_seven_day_claims WHERE user_id = ?1 AND activity_id = ?2 ORDER BY seq");
  days.Bind(1, userId).Bind(2, activityId);
  out.claimedDays = days.Ints();
  return out;
}

void StartSevenDay(Transaction& tx, std::int64_t userId, std::int64_t activityId, std::int64_t startTime) {
  // OR IGNORE keeps the first start time, so calling this again does not restart the activity.
  tx.Prepare("INSERT OR IGNORE INTO activity_seven_day (user_id, activity_id, start_time) VALUES (?1, ?2, ?3)")
      .Bind(1, userId)
      .Bind(2, activityId)
      .Bind(3, startTime)
      .Run();
}

void AddSevenDayClaim(Transaction& tx, std::int64_t userId, std::int64_t activityId, std::int64_t day) {
  // The number of earlier claims becomes the new seq: the first claim gets 0, the third gets 2.
  // This holds because claims are not deleted one by one here.
  Statement count =
      tx.Prepare("SELECT COUNT(*) FROM activity_seven_day_claims WHERE user_id = ?1 AND activity_id = ?2");
  count.Bind(1, userId).Bind(2, activityId).Step();
  // A plain INSERT, so a day already claimed breaks the primary key instead of being passed over.
  // Callers check claimedDays beforehand.
  tx.Prepare("INSERT INTO activity_seven_day_claims (user_id, activity_id, seq, day) VALUES (?1, ?2, ?3, ?4)")
      .Bind(1, userId)
      .Bind(2, activityId)
      .Bind(3, count.Int(0))
      .Bind(4, day)
      .Run();
}

}  // namespace server::store
