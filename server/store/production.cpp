/*
 * Keeps four separate tables of production state: running or finished products, bought slots,
 * arrangement counters and the mine. A product's life is one row: InsertProduce creates it and
 * returns its prodId, SetProduceEnd may move its end time, and DeleteProduce removes it. Slots,
 * counters and the mine are upserted under the player's key, so a first write needs no
 * preparation. Product, part and drop texts are stored without being parsed.
 */
#include "server/store/production.h"

#include <algorithm>

#include "server/store/statement.h"

namespace server::store {

void CreateProductionTables(Transaction& tx) {
  // AUTOINCREMENT never hands out the id of a deleted row again, so ordering by prod_id stays the
  // order of making, and an old prodId can't come to name a newer record.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS produce_records (prod_id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "user_id INTEGER NOT NULL, decor_id INTEGER NOT NULL, kind INTEGER NOT NULL, recipe_id INTEGER NOT NULL, "
      "start_time INTEGER NOT NULL, end_time INTEGER NOT NULL, products TEXT NOT NULL, exp INTEGER NOT NULL, "
      "parts TEXT NOT NULL)");
  // Starts with user_id, so it serves LoadProduce for one producer as well as for the whole town.
  tx.Exec("CREATE INDEX IF NOT EXISTS produce_records_user ON produce_records (user_id, decor_id)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS producer_slots (user_id INTEGER NOT NULL, decor_id INTEGER NOT NULL, "
      "bought INTEGER NOT NULL, PRIMARY KEY (user_id, decor_id))");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS arrangement_counts (user_id INTEGER NOT NULL, arrangement_id INTEGER NOT NULL, "
      "count INTEGER NOT NULL, PRIMARY KEY (user_id, arrangement_id))");
  // The user id alone is the key: a player has one mine row, and saving drops replaces the former
  // ones.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS mine_state (user_id INTEGER PRIMARY KEY, tool_id INTEGER NOT NULL, "
      "drops TEXT NOT NULL, exp_per_unit INTEGER NOT NULL)");
}

// The second half of the WHERE clause switches the filter off for decorId 0: 0 returns all the
// player's records, 7 just those of producer 7. A real producer can therefore not be addressed by
// id 0.
std::vector<ProduceRecord> LoadProduce(Transaction& tx, std::int64_t userId, std::int64_t decorId) {
  // In the order of the user index, sorted here: SQLite would sort them in a temporary tree.
  Statement stmt = tx.Prepare(
      "SELECT prod_id, user_id, decor_id, kind, recipe_id, start_time, end_time, products, exp, parts "
      "FROM produce_records WHERE user_id = ?1 AND (?2 = 0 OR decor_id = ?2)");
  stmt.Bind(1, userId).Bind(2, decorId);
  std::vector<ProduceRecord> out;
  while (stmt.Step())
    out.push_back(ProduceRecord{stmt.Int(0), stmt.Int(1), stmt.Int(2), int(stmt.Int(3)), stmt.Int(4), stmt.Int(5),
                                stmt.Int(6), stmt.Text(7), stmt.Int(8), stmt.Text(9)});
  std::sort(out.begin(), out.end(), [](const ProduceRecord& a, const ProduceRecord& b) { return a.prodId < b.prodId; });
  return out;
}

std::int64_t InsertProduce(Transaction& tx, const ProduceRecord& r) {
  tx.Prepare(
        "INSERT INTO produce_records (user_id, decor_id, kind, recipe_id, start_time, end_time, products, exp, parts) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
      .Bind(1, r.userId)
      .Bind(2, r.decorId)
      .Bind(3, r.kind)
      .Bind(4, r.recipeId)
      .Bind(5, r.startTime)
      .Bind(6, r.endTime)
      .Bind(7, r.products)
      .Bind(8, r.exp)
      .Bind(9, r.parts)
      .Run();
  // Must directly follow the insert, as another insert in between would change the id reported.
  return tx.LastInsertId();
}

// The prodId alone picks the row, being unique across all players. An id no longer stored changes
// nothing.
void SetProduceEnd(Transaction& tx, std::int64_t prodId, std::int64_t endTime) {
  tx.Prepare("UPDATE produce_records SET end_time = ?2 WHERE prod_id = ?1").Bind(1, prodId).Bind(2, endTime).Run();
}

void DeleteProduce(Transaction& tx, std::int64_t prodId) {
  tx.Prepare("DELETE FROM produce_records WHERE prod_id = ?1").Bind(1, prodId).Run();
}

// Clears both tables keyed by producer, so a producer placed later under the same decorId starts
// without old products or slots. Arrangement counts and the mine belong to the player and stay.
void DeleteProducer(Transaction& tx, std::int64_t userId, std::int64_t decorId) {
  tx.Prepare("DELETE FROM produce_records WHERE user_id = ?1 AND decor_id = ?2").Bind(1, userId).Bind(2, decorId).Run();
  tx.Prepare("DELETE FROM producer_slots WHERE user_id = ?1 AND decor_id = ?2").Bind(1, userId).Bind(2, decorId).Run();
}

std::int64_t BoughtSlots(Transaction& tx, std::int64_t userId, std::int64_t decorId) {
  Statement stmt = tx.Prepare("SELECT bought FROM producer_slots WHERE user_id = ?1 AND decor_id = ?2");
  stmt.Bind(1, userId).Bind(2, decorId);
  return stmt.Step() ? stmt.Int(0) : 0;
}

// Stores the total, not an increase: to add a slot, the caller passes BoughtSlots plus one.
void SetBoughtSlots(Transaction& tx, std::int64_t userId, std::int64_t decorId, std::int64_t count) {
  tx.Prepare(
        "INSERT INTO producer_slots (user_id, decor_id, bought) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (user_id, decor_id) DO UPDATE SET bought = ?3")
      .Bind(1, userId)
      .Bind(2, decorId)
      .Bind(3, count)
      .Run();
}

std::vector<ArrangementCount> LoadArrangementCounts(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare(
      "SELECT arrangement_id, count FROM arrangement_counts WHERE user_id = ?1 ORDER BY arrangement_id");
  stmt.Bind(1, userId);
  std::vector<ArrangementCount> out;
  while (stmt.Step()) out.push_back({stmt.Int(0), stmt.Int(1)});
  return out;
}

// The first call inserts a 1 and later ones add to the stored count inside the statement, so three
// calls give 3 without a read beforehand.
void AddArrangementCount(Transaction& tx, std::int64_t userId, std::int64_t arrangementId) {
  tx.Prepare(
        "INSERT INTO arrangement_counts (user_id, arrangement_id, count) VALUES (?1, ?2, 1) "
        "ON CONFLICT (user_id, arrangement_id) DO UPDATE SET count = count + 1")
      .Bind(1, userId)
      .Bind(2, arrangementId)
      .Run();
}

// An empty result means that no mine state was ever saved, which differs from a saved state whose
// toolId is -1.
std::optional<MineState> LoadMine(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT tool_id, drops, exp_per_unit FROM mine_state WHERE user_id = ?1");
  stmt.Bind(1, userId);
  if (!stmt.Step()) return std::nullopt;
  return MineState{stmt.Int(0), stmt.Text(1), stmt.Int(2)};
}

// All three values are replaced together, so a caller changing one of them must pass the others as
// loaded.
void SaveMine(Transaction& tx, std::int64_t userId, const MineState& state) {
  tx.Prepare(
        "INSERT INTO mine_state (user_id, tool_id, drops, exp_per_unit) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (user_id) DO UPDATE SET tool_id = ?2, drops = ?3, exp_per_unit = ?4")
      .Bind(1, userId)
      .Bind(2, state.toolId)
      .Bind(3, state.drops)
      .Bind(4, state.expPerUnit)
      .Run();
}

}  // namespace server::store
