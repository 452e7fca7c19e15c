/*
 * Keeps the shop and the partner as two JSON columns of one row per player. Each save writes just
 * its own column, so the two can be stored in either order. Both loads share one helper and differ
 * only in the column they select.
 */
#include "server/store/little_shop.h"

#include <nlohmann/json.hpp>

#include "server/store/statement.h"

namespace server::store {
namespace {

// column is joined into the SQL because a column name cannot be a bound parameter; it must stay a
// fixed name from this code, never outside input.
std::optional<wire::Json> LittleShopColumn(Transaction& tx, std::int64_t userId, const char* column) {
  Statement stmt = tx.Prepare(std::string("SELECT ") + column + " FROM little_shops WHERE user_id = ?1");
  stmt.Bind(1, userId);
  if (!stmt.Step()) return std::nullopt;
  auto parsed = wire::Json::parse(stmt.Text(0), nullptr, false);
  // A row may exist because only the other column was saved, so finding one is not enough: text
  // that is not a JSON object also reads as nothing.
  if (!parsed.is_object()) return std::nullopt;
  return parsed;
}

}  // namespace

void CreateLittleShopTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS little_shops (user_id INTEGER PRIMARY KEY, shop TEXT NOT NULL DEFAULT '', "
      "partner TEXT NOT NULL DEFAULT '')");
}

std::optional<wire::Json> LoadLittleShop(Transaction& tx, std::int64_t userId) {
  return LittleShopColumn(tx, userId, "shop");
}

std::optional<wire::Json> LoadPartner(Transaction& tx, std::int64_t userId) {
  return LittleShopColumn(tx, userId, "partner");
}

void SaveLittleShop(Transaction& tx, std::int64_t userId, const wire::Json& shop) {
  tx.Prepare("INSERT INTO little_shops (user_id, shop) VALUES (?1, ?2) ON CONFLICT (user_id) DO UPDATE SET shop = ?2")
      .Bind(1, userId)
      .Bind(2, shop.dump())
      .Run();
}

void SavePartner(Transaction& tx, std::int64_t userId, const wire::Json& partner) {
  tx.Prepare(
        "INSERT INTO little_shops (user_id, partner) VALUES (?1, ?2) ON CONFLICT (user_id) DO UPDATE SET partner = ?2")
      .Bind(1, userId)
      .Bind(2, partner.dump())
      .Run();
}

}  // namespace server::store
