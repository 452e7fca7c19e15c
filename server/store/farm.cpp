/*
 * Stores crops and fruit trees, one row per placed thing, and turns rows back into structs. The
 * loaders share two templates that bind a single id, a player's for lists or a decorId for one
 * thing, and hand each row to a reader function. Saves write the whole struct, so a change means
 * finding the row, altering the struct and saving it. Whether a tree can be harvested or revived
 * is decided by the callers; here the fields are only kept.
 */
#include "server/store/farm.h"

#include "server/store/statement.h"

namespace server::store {
namespace {

// The readers below take columns by position, so a column added or moved here needs the same
// change there.
constexpr const char* kCropColumns = "SELECT decor_id, user_id, seed_id, harvest_time FROM crops ";
constexpr const char* kTreeColumns =
    "SELECT decor_id, user_id, grown_time, round_count, is_harvest, is_destroy, fruit, fruit_count, revive_count, "
    "can_revive, call_time, has_reviver, reviver_user_id, reviver_icon_id, reviver_nick_name, reviver_level, "
    "reviver_is_send FROM trees ";

Crop ReadCrop(const Statement& s) { return Crop{s.Int(0), s.Int(1), s.Int(2), s.Int(3)}; }

Tree ReadTree(const Statement& s) {
  Tree t;
  t.decorId = s.Int(0);
  t.userId = s.Int(1);
  t.grownTime = s.Int(2);
  t.roundCount = int(s.Int(3));
  t.isHarvest = int(s.Int(4));
  t.isDestroy = int(s.Int(5));
  t.fruit = s.Text(6);
  t.fruitCount = int(s.Int(7));
  t.reviveCount = int(s.Int(8));
  t.canRevive = int(s.Int(9));
  t.callTime = s.Int(10);
  // The flag column tells a tree without a reviver from one whose reviver fields happen to be zero
  // or empty; the reviver columns are read only when it is set.
  if (s.Int(11) != 0) t.reviver = Reviver{s.Int(12), s.Int(13), s.Text(14), s.Int(15), int(s.Int(16))};
  return t;
}

// Every row the query finds for one id, in the query's order.
template <class Row>
std::vector<Row> ReadRows(Transaction& tx, const std::string& sql, std::int64_t id, Row (*read)(const Statement&)) {
  // The query must use ?1 for the id and no other parameter, since nothing else is bound.
  Statement stmt = tx.Prepare(sql);
  stmt.Bind(1, id);
  std::vector<Row> out;
  while (stmt.Step()) out.push_back(read(stmt));
  return out;
}

// The first row the query finds for one id, if any.
template <class Row>
std::optional<Row> ReadRow(Transaction& tx, const std::string& sql, std::int64_t id, Row (*read)(const Statement&)) {
  Statement stmt = tx.Prepare(sql);
  stmt.Bind(1, id);
  // Both callers search by decor_id, the primary key, so at most one row can match.
  if (!stmt.Step()) return std::nullopt;
  return read(stmt);
}

}  // namespace

void CreateFarmTables(Transaction& tx) {
  // The sown column is a running number for sorting, not a time. It is absent from Crop, so
  // callers can't set it.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS crops (decor_id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, "
      "seed_id INTEGER NOT NULL, harvest_time INTEGER NOT NULL, sown INTEGER NOT NULL)");
  tx.Exec("CREATE INDEX IF NOT EXISTS crops_user ON crops (user_id)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS trees (decor_id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, "
      "grown_time INTEGER NOT NULL, round_count INTEGER NOT NULL, is_harvest INTEGER NOT NULL, "
      "is_destroy INTEGER NOT NULL, fruit TEXT NOT NULL, fruit_count INTEGER NOT NULL, revive_count INTEGER NOT NULL, "
      "can_revive INTEGER NOT NULL, call_time INTEGER NOT NULL, has_reviver INTEGER NOT NULL, "
      "reviver_user_id INTEGER NOT NULL, reviver_icon_id INTEGER NOT NULL, reviver_nick_name TEXT NOT NULL, "
      "reviver_level INTEGER NOT NULL, reviver_is_send INTEGER NOT NULL)");
  tx.Exec("CREATE INDEX IF NOT EXISTS trees_user ON trees (user_id)");
}

// Sorting by sown keeps the list stable while crops change, and a resown field moves to the end
// once its old row has been deleted.
std::vector<Crop> LoadCrops(Transaction& tx, std::int64_t userId) {
  return ReadRows(tx, std::string(kCropColumns) + "WHERE user_id = ?1 ORDER BY sown", userId, &ReadCrop);
}

std::optional<Crop> FindCrop(Transaction& tx, std::int64_t decorId) {
  return ReadRow(tx, std::string(kCropColumns) + "WHERE decor_id = ?1", decorId, &ReadCrop);
}

void SaveCrop(Transaction& tx, const Crop& crop) {
  // A crop sown anew goes to the end of the order; a changed one keeps its place.
  tx.Prepare(
        "INSERT INTO crops (decor_id, user_id, seed_id, harvest_time, sown) "
        "VALUES (?1, ?2, ?3, ?4, (SELECT COALESCE(MAX(sown), 0) + 1 FROM crops)) "
        "ON CONFLICT (decor_id) DO UPDATE SET user_id = ?2, seed_id = ?3, harvest_time = ?4")
      .Bind(1, crop.decorId)
      .Bind(2, crop.userId)
      .Bind(3, crop.seedId)
      .Bind(4, crop.harvestTime)
      .Run();
}

void DeleteCrop(Transaction& tx, std::int64_t decorId) {
  tx.Prepare("DELETE FROM crops WHERE decor_id = ?1").Bind(1, decorId).Run();
}

// Planting order here means rising decorId, as no separate sequence is stored for trees.
std::vector<Tree> LoadTrees(Transaction& tx, std::int64_t userId) {
  return ReadRows(tx, std::string(kTreeColumns) + "WHERE user_id = ?1 ORDER BY decor_id", userId, &ReadTree);
}

std::optional<Tree> FindTree(Transaction& tx, std::int64_t decorId) {
  return ReadRow(tx, std::string(kTreeColumns) + "WHERE decor_id = ?1", decorId, &ReadTree);
}

void SaveTree(Transaction& tx, const Tree& t) {
  // The reviver columns are NOT NULL, so a tree without one stores the defaults, zeros and an
  // empty name, next to a flag of 0.
  Reviver r = t.reviver.value_or(Reviver{});
  // OR REPLACE drops the old row and inserts a new one, which loses nothing because every column
  // is bound here. A column added to the table must be added here too, or each save would reset it
  // or fail. Order is unaffected, since trees sort by decorId. Clearing the reviver in the struct
  // also clears the stored one.
  tx.Prepare(
        "INSERT OR REPLACE INTO trees (decor_id, user_id, grown_time, round_count, is_harvest, is_destroy, fruit, "
        "fruit_count, revive_count, can_revive, call_time, has_reviver, reviver_user_id, reviver_icon_id, "
        "reviver_nick_name, reviver_level, reviver_is_send) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)")
      .Bind(1, t.decorId)
      .Bind(2, t.userId)
      .Bind(3, t.grownTime)
      .Bind(4, t.roundCount)
      .Bind(5, t.isHarvest)
      .Bind(6, t.isDestroy)
      .Bind(7, t.fruit)
      .Bind(8, t.fruitCount)
      .Bind(9, t.reviveCount)
      .Bind(10, t.canRevive)
      .Bind(11, t.callTime)
      .Bind(12, t.reviver ? 1 : 0)
      .Bind(13, r.userId)
      .Bind(14, r.iconId)
      .Bind(15, r.nickName)
      .Bind(16, r.userLv)
      .Bind(17, r.isSend)
      .Run();
}

// Removes the tree's state row alone; deleting an id that has no row changes nothing.
void DeleteTree(Transaction& tx, std::int64_t decorId) {
  tx.Prepare("DELETE FROM trees WHERE decor_id = ?1").Bind(1, decorId).Run();
}

}  // namespace server::store
