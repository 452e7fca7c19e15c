/*
 * Keeps placed things and bought counts in two SQLite tables, buildings and item_logs, using
 * statements prepared on the caller's transaction. Nothing here commits, so a change lasts only if
 * that transaction does. The tables must exist before the other functions run. Loading and finding
 * share one column list and one row reader, so both yield the same record.
 */
#include "server/store/town.h"

#include <algorithm>

#include "server/store/statement.h"

namespace server::store {
namespace {

// Read takes these columns by position, so a column added or moved here must move there too. The
// trailing blank lets a WHERE clause be appended directly.
constexpr const char* kTownColumns =
    "SELECT decor_id, user_id, building_def_id, x, y, layer, orient, effective_time, cut_ribbon, status FROM buildings ";

PlacedBuilding Read(const Statement& s) {
  return PlacedBuilding{s.Int(0),      s.Int(1),      s.Int(2),      int(s.Int(3)), int(s.Int(4)),
                        int(s.Int(5)), int(s.Int(6)), s.Int(7),      int(s.Int(8)), int(s.Int(9))};
}

}  // namespace

// With IF NOT EXISTS an existing database keeps its rows, but for the same reason a column changed
// here does not reach a table that is already there.
void CreateTownTables(Transaction& tx) {
  // AUTOINCREMENT keeps SQLite from giving a deleted thing's decor_id to a later one.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS buildings (decor_id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, "
      "building_def_id INTEGER NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL, layer INTEGER NOT NULL, "
      "orient INTEGER NOT NULL, effective_time INTEGER NOT NULL, cut_ribbon INTEGER NOT NULL, status INTEGER NOT NULL)");
  // One thing starts at a cell on a layer.
  tx.Exec("CREATE UNIQUE INDEX IF NOT EXISTS buildings_cell ON buildings (user_id, x, y, layer)");
  // The two-column key allows one row per user and item, and SetBoughtCount's ON CONFLICT depends
  // on it.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS item_logs (user_id INTEGER NOT NULL, item_def_id INTEGER NOT NULL, "
      "count INTEGER NOT NULL, PRIMARY KEY (user_id, item_def_id))");
}

std::vector<PlacedBuilding> LoadBuildings(Transaction& tx, std::int64_t userId) {
  // In the order of the cell index, sorted here: SQLite would sort them in a temporary tree.
  Statement stmt = tx.Prepare(std::string(kTownColumns) + "WHERE user_id = ?1");
  stmt.Bind(1, userId);
  std::vector<PlacedBuilding> out;
  while (stmt.Step()) out.push_back(Read(stmt));
  // New ids are larger than earlier ones, so id order is placement order. Ids are unique, so it
  // does not matter that std::sort is not stable.
  std::sort(out.begin(), out.end(), [](const PlacedBuilding& a, const PlacedBuilding& b) { return a.decorId < b.decorId; });
  return out;
}

// The unique cell index allows at most one match, so a single step is enough. A thing that covers
// the cell but starts at another is not found.
std::optional<PlacedBuilding> FindBuilding(Transaction& tx, std::int64_t userId, int x, int y, int layer) {
  Statement stmt = tx.Prepare(std::string(kTownColumns) + "WHERE user_id = ?1 AND x = ?2 AND y = ?3 AND layer = ?4");
  stmt.Bind(1, userId).Bind(2, x).Bind(3, y).Bind(4, layer);
  if (!stmt.Step()) return std::nullopt;
  return Read(stmt);
}

// The start cell must be free on that layer for this user; otherwise the unique index refuses the
// row.
std::int64_t InsertBuilding(Transaction& tx, const PlacedBuilding& b) {
  tx.Prepare(
        "INSERT INTO buildings (user_id, building_def_id, x, y, layer, orient, effective_time, cut_ribbon, status) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
      .Bind(1, b.userId)
      .Bind(2, b.buildingDefId)
      .Bind(3, b.x)
      .Bind(4, b.y)
      .Bind(5, b.layer)
      .Bind(6, b.orient)
      .Bind(7, b.effectiveTime)
      .Bind(8, b.cutRibbon)
      .Bind(9, b.status)
      .Run();
  // decor_id is the table's rowid. It has to be read before the connection inserts anything else.
  return tx.LastInsertId();
}

// The layer and the owner are not written, so changing them in b has no effect. A decorId without
// a row updates nothing and is not reported.
void UpdateBuilding(Transaction& tx, const PlacedBuilding& b) {
  tx.Prepare(
        "UPDATE buildings SET x = ?2, y = ?3, orient = ?4, effective_time = ?5, cut_ribbon = ?6, status = ?7, "
        "building_def_id = ?8 WHERE decor_id = ?1")
      .Bind(1, b.decorId)
      .Bind(2, b.x)
      .Bind(3, b.y)
      .Bind(4, b.orient)
      .Bind(5, b.effectiveTime)
      .Bind(6, b.cutRibbon)
      .Bind(7, b.status)
      .Bind(8, b.buildingDefId)
      .Run();
}

void DeleteBuilding(Transaction& tx, std::int64_t decorId) {
  tx.Prepare("DELETE FROM buildings WHERE decor_id = ?1").Bind(1, decorId).Run();
}

std::vector<ItemLog> LoadItemLogs(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT item_def_id, count FROM item_logs WHERE user_id = ?1 ORDER BY item_def_id");
  stmt.Bind(1, userId);
  std::vector<ItemLog> out;
  while (stmt.Step()) out.push_back({stmt.Int(0), stmt.Int(1)});
  return out;
}

std::int64_t BoughtCount(Transaction& tx, std::int64_t userId, std::int64_t itemDefId) {
  Statement stmt = tx.Prepare("SELECT count FROM item_logs WHERE user_id = ?1 AND item_def_id = ?2");
  stmt.Bind(1, userId).Bind(2, itemDefId);
  // An item never bought has no row and counts as 0.
  return stmt.Step() ? stmt.Int(0) : 0;
}

// Stores the new total and does not add to the old one: after a BoughtCount of 3, buying 2 more
// means passing 5.
void SetBoughtCount(Transaction& tx, std::int64_t userId, std::int64_t itemDefId, std::int64_t count) {
  tx.Prepare(
        "INSERT INTO item_logs (user_id, item_def_id, count) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (user_id, item_def_id) DO UPDATE SET count = ?3")
      .Bind(1, userId)
      .Bind(2, itemDefId)
      .Bind(3, count)
      .Run();
}

}  // namespace server::store
