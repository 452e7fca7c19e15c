/*
 * Maps stand goods, owned wrappings and owned gifts between SQL rows and their structs. Reads of
 * stand goods share one column list and one row reader, so both lookups build the same struct.
 * Saves are upserts that write the whole struct, so a caller changing one value loads the record,
 * edits it and saves it back. The list of gifts on a stand is held as JSON text in a single
 * column, apart from the table of gifts a player owns.
 */
#include "server/store/goods.h"

#include <nlohmann/json.hpp>

#include "server/store/statement.h"

namespace server::store {
namespace {

// ReadGoods reads these columns by position, so a column added or moved here must be changed there
// too. The trailing space separates the table name from the WHERE that callers append.
constexpr const char* kGoodsColumns =
    "SELECT decor_id, user_id, item_def_id, count, wrapper_id, gifts, harvest_time, is_sell, unit_price, sell_time "
    "FROM stand_goods ";

// Keeps the integers of a JSON array in their stored order, duplicates included, and drops other
// entries: [5,"x",7] gives 5 and 7. Text that is not valid JSON or not an array gives an empty
// list instead of an exception.
std::vector<std::int64_t> ParseGifts(const std::string& text) {
  std::vector<std::int64_t> out;
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_array())
    for (const auto& v : parsed)
      if (v.is_number_integer()) out.push_back(v.get<std::int64_t>());
  return out;
}

StandGoods ReadGoods(const Statement& s) {
  // Positional initialisation: the order follows both the members of StandGoods and the columns of
  // kGoodsColumns, and since nearly all are integers, a swap would still compile.
  return StandGoods{s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), ParseGifts(s.Text(5)),
                    s.Int(6), s.Int(7) != 0, s.Int(8), s.Int(9)};
}

}  // namespace

void CreateGoodsTables(Transaction& tx) {
  // decor_id alone is the key, so a stand has one row whoever owns it, and a save for the same
  // decor replaces the earlier goods.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS stand_goods (decor_id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, "
      "item_def_id INTEGER NOT NULL, count INTEGER NOT NULL, wrapper_id INTEGER NOT NULL, gifts TEXT NOT NULL, "
      "harvest_time INTEGER NOT NULL, is_sell INTEGER NOT NULL, unit_price INTEGER NOT NULL, "
      "sell_time INTEGER NOT NULL)");
  // LoadGoods filters by user_id, which the primary key does not cover.
  tx.Exec("CREATE INDEX IF NOT EXISTS stand_goods_user ON stand_goods (user_id)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS goods_wrappers (user_id INTEGER NOT NULL, item_id INTEGER NOT NULL, "
      "count INTEGER NOT NULL, is_unlock INTEGER NOT NULL, PRIMARY KEY (user_id, item_id))");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS goods_gifts (user_id INTEGER NOT NULL, item_id INTEGER NOT NULL, "
      "count INTEGER NOT NULL, PRIMARY KEY (user_id, item_id))");
}

std::vector<StandGoods> LoadGoods(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare(std::string(kGoodsColumns) + "WHERE user_id = ?1 ORDER BY decor_id");
  stmt.Bind(1, userId);
  std::vector<StandGoods> out;
  while (stmt.Step()) out.push_back(ReadGoods(stmt));
  return out;
}

// Searches by stand alone, across players; the userId in the result tells whose goods they are.
std::optional<StandGoods> FindGoods(Transaction& tx, std::int64_t decorId) {
  Statement stmt = tx.Prepare(std::string(kGoodsColumns) + "WHERE decor_id = ?1");
  stmt.Bind(1, decorId);
  if (!stmt.Step()) return std::nullopt;
  return ReadGoods(stmt);
}

// Each numbered parameter appears in both the insert and the update part, so one Bind serves both.
// The update covers user_id as well, so a save can move a stand's row to another player.
void SaveGoods(Transaction& tx, const StandGoods& g) {
  tx.Prepare(
        "INSERT INTO stand_goods (decor_id, user_id, item_def_id, count, wrapper_id, gifts, harvest_time, is_sell, "
        "unit_price, sell_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
        "ON CONFLICT (decor_id) DO UPDATE SET user_id = ?2, item_def_id = ?3, count = ?4, wrapper_id = ?5, "
        "gifts = ?6, harvest_time = ?7, is_sell = ?8, unit_price = ?9, sell_time = ?10")
      .Bind(1, g.decorId)
      .Bind(2, g.userId)
      .Bind(3, g.itemDefId)
      .Bind(4, g.count)
      .Bind(5, g.wrapperId)
      .Bind(6, nlohmann::json(g.gifts).dump())
      .Bind(7, g.harvestTime)
      .Bind(8, std::int64_t(g.isSell ? 1 : 0))
      .Bind(9, g.unitPrice)
      .Bind(10, g.sellTime)
      .Run();
}

// Deleting a stand that has no goods changes nothing.
void DeleteGoods(Transaction& tx, std::int64_t decorId) {
  tx.Prepare("DELETE FROM stand_goods WHERE decor_id = ?1").Bind(1, decorId).Run();
}

std::vector<OwnedWrapper> LoadWrappers(Transaction& tx, std::int64_t userId) {
  Statement stmt =
      tx.Prepare("SELECT item_id, count, is_unlock FROM goods_wrappers WHERE user_id = ?1 ORDER BY item_id");
  stmt.Bind(1, userId);
  std::vector<OwnedWrapper> out;
  while (stmt.Step()) out.push_back(OwnedWrapper{stmt.Int(0), stmt.Int(1), stmt.Int(2) != 0});
  return out;
}

// nullopt means the player has no row for this wrapping, which differs from a row whose count is
// 0.
std::optional<OwnedWrapper> FindWrapper(Transaction& tx, std::int64_t userId, std::int64_t itemId) {
  Statement stmt =
      tx.Prepare("SELECT item_id, count, is_unlock FROM goods_wrappers WHERE user_id = ?1 AND item_id = ?2");
  stmt.Bind(1, userId).Bind(2, itemId);
  if (!stmt.Step()) return std::nullopt;
  return OwnedWrapper{stmt.Int(0), stmt.Int(1), stmt.Int(2) != 0};
}

// count is the new total and replaces the stored one. A count of 0 keeps the row, and with it the
// isUnlock flag.
void SaveWrapper(Transaction& tx, std::int64_t userId, const OwnedWrapper& w) {
  tx.Prepare(
        "INSERT INTO goods_wrappers (user_id, item_id, count, is_unlock) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (user_id, item_id) DO UPDATE SET count = ?3, is_unlock = ?4")
      .Bind(1, userId)
      .Bind(2, w.itemId)
      .Bind(3, w.count)
      .Bind(4, std::int64_t(w.isUnlock ? 1 : 0))
      .Run();
}

std::vector<OwnedGift> LoadGifts(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT item_id, count FROM goods_gifts WHERE user_id = ?1 ORDER BY item_id");
  stmt.Bind(1, userId);
  std::vector<OwnedGift> out;
  while (stmt.Step()) out.push_back(OwnedGift{stmt.Int(0), stmt.Int(1)});
  return out;
}

std::optional<OwnedGift> FindGift(Transaction& tx, std::int64_t userId, std::int64_t itemId) {
  Statement stmt = tx.Prepare("SELECT item_id, count FROM goods_gifts WHERE user_id = ?1 AND item_id = ?2");
  stmt.Bind(1, userId).Bind(2, itemId);
  if (!stmt.Step()) return std::nullopt;
  return OwnedGift{stmt.Int(0), stmt.Int(1)};
}

// Like SaveWrapper, this stores a total: with 4 owned and 1 spent, the caller saves 3. Reaching 0
// does not delete the row, so LoadGifts still lists it.
void SaveGift(Transaction& tx, std::int64_t userId, const OwnedGift& g) {
  tx.Prepare(
        "INSERT INTO goods_gifts (user_id, item_id, count) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (user_id, item_id) DO UPDATE SET count = ?3")
      .Bind(1, userId)
      .Bind(2, g.itemId)
      .Bind(3, g.count)
      .Run();
}

}  // namespace server::store
