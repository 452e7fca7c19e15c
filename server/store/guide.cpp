/*
 * Records a player's progress through the tutorial in two tables. Footprints form a numbered list
 * per player, where AddGuideFootprint looks for a duplicate, asks LastGuideFootprint for the
 * highest number and inserts the next one. Ripening fields are first recorded as unused for a
 * group and step, then used up one by one through UseRipeningField. A field that was not recorded
 * beforehand cannot be used.
 */
#include "server/store/guide.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "server/store/statement.h"

namespace server::store {

void CreateGuideTables(Transaction& tx) {
  // Two rules on one table: the primary key allows a group and step once per player, and UNIQUE
  // stops two footprints of a player from sharing a seq.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS guide_footprints (user_id INTEGER NOT NULL, seq INTEGER NOT NULL, "
      "guide_group INTEGER NOT NULL, step INTEGER NOT NULL, PRIMARY KEY (user_id, guide_group, step), "
      "UNIQUE (user_id, seq))");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS guide_ripening (user_id INTEGER NOT NULL, guide_group INTEGER NOT NULL, "
      "step INTEGER NOT NULL, decor_id INTEGER NOT NULL, used INTEGER NOT NULL, "
      "PRIMARY KEY (user_id, guide_group, step, decor_id))");
}

std::vector<GuideFootprint> LoadGuideFootprints(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT seq, guide_group, step FROM guide_footprints WHERE user_id = ?1 ORDER BY seq");
  stmt.Bind(1, userId);
  std::vector<GuideFootprint> out;
  while (stmt.Step()) out.push_back(GuideFootprint{stmt.Int(0), stmt.Int(1), stmt.Int(2)});
  return out;
}

// The highest seq is the latest arrival, because AddGuideFootprint numbers upwards.
std::optional<GuideFootprint> LastGuideFootprint(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare(
      "SELECT seq, guide_group, step FROM guide_footprints WHERE user_id = ?1 ORDER BY seq DESC LIMIT 1");
  stmt.Bind(1, userId);
  if (!stmt.Step()) return std::nullopt;
  return GuideFootprint{stmt.Int(0), stmt.Int(1), stmt.Int(2)};
}

bool AddGuideFootprint(Transaction& tx, std::int64_t userId, std::int64_t group, std::int64_t step) {
  Statement found =
      tx.Prepare("SELECT 1 FROM guide_footprints WHERE user_id = ?1 AND guide_group = ?2 AND step = ?3");
  found.Bind(1, userId).Bind(2, group).Bind(3, step);
  // Leaving before the insert keeps the first arrival's number and avoids a primary key conflict.
  if (found.Step()) return false;
  std::optional<GuideFootprint> last = LastGuideFootprint(tx, userId);
  tx.Prepare("INSERT INTO guide_footprints (user_id, seq, guide_group, step) VALUES (?1, ?2, ?3, ?4)")
      .Bind(1, userId)
      .Bind(2, last ? last->seq + 1 : 1)
      .Bind(3, group)
      .Bind(4, step)
      .Run();
  return true;
}

// Fields already used count as well, so this stays true after every field of the step has been
// ripened.
bool HasRipeningFields(Transaction& tx, std::int64_t userId, std::int64_t group, std::int64_t step) {
  Statement stmt =
      tx.Prepare("SELECT 1 FROM guide_ripening WHERE user_id = ?1 AND guide_group = ?2 AND step = ?3 LIMIT 1");
  stmt.Bind(1, userId).Bind(2, group).Bind(3, step);
  return stmt.Step();
}

// An empty list writes nothing, so HasRipeningFields still answers false afterwards.
void AddRipeningFields(Transaction& tx, std::int64_t userId, std::int64_t group, std::int64_t step,
                       const std::vector<std::int64_t>& decorIds) {
  // OR IGNORE leaves a field that is already recorded untouched; a repeated call therefore cannot
  // set its used mark back to 0 and make it free again.
  for (std::int64_t decorId : decorIds)
    tx.Prepare(
          "INSERT OR IGNORE INTO guide_ripening (user_id, guide_group, step, decor_id, used) "
          "VALUES (?1, ?2, ?3, ?4, 0)")
        .Bind(1, userId)
        .Bind(2, group)
        .Bind(3, step)
        .Bind(4, decorId)
        .Run();
}

bool UseRipeningField(Transaction& tx, std::int64_t userId, std::int64_t group, std::int64_t step,
                      std::int64_t decorId) {
  Statement found = tx.Prepare(
      "SELECT used FROM guide_ripening WHERE user_id = ?1 AND guide_group = ?2 AND step = ?3 AND decor_id = ?4");
  found.Bind(1, userId).Bind(2, group).Bind(3, step).Bind(4, decorId);
  // The order of the test matters: the column may be read only once Step has found a row. The
  // first call for a recorded field sees 0 and goes on, a second sees 1 and returns false.
  if (!found.Step() || found.Int(0) != 0) return false;
  tx.Prepare("UPDATE guide_ripening SET used = 1 WHERE user_id = ?1 AND guide_group = ?2 AND step = ?3 AND decor_id = ?4")
      .Bind(1, userId)
      .Bind(2, group)
      .Bind(3, step)
      .Bind(4, decorId)
      .Run();
  return true;
}

}  // namespace server::store
