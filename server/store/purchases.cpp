/*
 * Stores vendor orders, activity records and value packs in one table each. An order is looked up
 * by FindVendorOrder and written once by AddVendorOrder, whose plain insert leaves the primary key
 * to refuse a second row. The other two kinds are upserted, so a save replaces the earlier state
 * of the row. Activity records pass through JSON text, dumped on save and parsed on load, while
 * orders and packs map column by column onto their structs.
 */
#include "server/store/purchases.h"

#include <nlohmann/json.hpp>

#include "server/store/statement.h"

namespace server::store {

void CreatePurchaseTables(Transaction& tx) {
  // IF NOT EXISTS makes the call repeatable, but a table that already exists keeps its old columns
  // whatever is written here.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS vendor_orders (order_id TEXT PRIMARY KEY, user_id INTEGER NOT NULL, "
      "product_id TEXT NOT NULL, amount TEXT NOT NULL, granted_at INTEGER NOT NULL)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS activity_records (user_id INTEGER NOT NULL, activity_id INTEGER NOT NULL, "
      "record TEXT NOT NULL, PRIMARY KEY (user_id, activity_id))");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS value_packs (user_id INTEGER NOT NULL, value_pack_id TEXT NOT NULL, "
      "expire_time INTEGER NOT NULL, last_time INTEGER NOT NULL, next_mail INTEGER NOT NULL, "
      "PRIMARY KEY (user_id, value_pack_id))");
}

std::optional<VendorOrder> FindVendorOrder(Transaction& tx, const std::string& orderId) {
  Statement stmt = tx.Prepare("SELECT user_id, product_id, amount, granted_at FROM vendor_orders WHERE order_id = ?1");
  stmt.Bind(1, orderId);
  if (!stmt.Step()) return std::nullopt;
  // Result columns count from 0 in SELECT order, while bound parameters count from 1. The order id
  // is not selected, so it comes from the argument.
  return VendorOrder{orderId, stmt.Int(0), stmt.Text(1), stmt.Text(2), stmt.Int(3)};
}

void AddVendorOrder(Transaction& tx, const VendorOrder& order) {
  tx.Prepare("INSERT INTO vendor_orders (order_id, user_id, product_id, amount, granted_at) VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(1, order.orderId)
      .Bind(2, order.userId)
      .Bind(3, order.productId)
      .Bind(4, order.amount)
      .Bind(5, order.grantedAt)
      .Run();
}

std::vector<std::pair<std::int64_t, wire::Json>> LoadActivityRecords(Transaction& tx, std::int64_t userId) {
  std::vector<std::pair<std::int64_t, wire::Json>> out;
  Statement stmt = tx.Prepare("SELECT activity_id, record FROM activity_records WHERE user_id = ?1 ORDER BY activity_id");
  stmt.Bind(1, userId);
  while (stmt.Step()) {
    // With the last argument false, malformed text gives a discarded value instead of an
    // exception. That value is not an object, so the test below skips the row and the player's
    // other records still load.
    auto parsed = wire::Json::parse(stmt.Text(1), nullptr, false);
    if (parsed.is_object()) out.emplace_back(stmt.Int(0), std::move(parsed));
  }
  return out;
}

std::optional<wire::Json> LoadActivityRecord(Transaction& tx, std::int64_t userId, std::int64_t activityId) {
  Statement stmt = tx.Prepare("SELECT record FROM activity_records WHERE user_id = ?1 AND activity_id = ?2");
  stmt.Bind(1, userId);
  stmt.Bind(2, activityId);
  if (!stmt.Step()) return std::nullopt;
  auto parsed = wire::Json::parse(stmt.Text(0), nullptr, false);
  // A row whose text is not a JSON object looks the same to the caller as no row at all.
  if (!parsed.is_object()) return std::nullopt;
  return parsed;
}

void SaveActivityRecord(Transaction& tx, std::int64_t userId, std::int64_t activityId, const wire::Json& record) {
  // ?3 is bound once and serves both the insert and the update. Pass an object: the loaders treat
  // any other JSON as absent.
  tx.Prepare(
        "INSERT INTO activity_records (user_id, activity_id, record) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (user_id, activity_id) DO UPDATE SET record = ?3")
      .Bind(1, userId)
      .Bind(2, activityId)
      .Bind(3, record.dump())
      .Run();
}

std::vector<ValuePackRecord> LoadValuePacks(Transaction& tx, std::int64_t userId) {
  std::vector<ValuePackRecord> out;
  // The ids are text and sort as text, so "10" comes before "9".
  Statement stmt = tx.Prepare(
      "SELECT value_pack_id, expire_time, last_time, next_mail FROM value_packs WHERE user_id = ?1 ORDER BY value_pack_id");
  stmt.Bind(1, userId);
  while (stmt.Step()) out.push_back(ValuePackRecord{userId, stmt.Text(0), stmt.Int(1), stmt.Int(2), stmt.Int(3)});
  return out;
}

void SaveValuePack(Transaction& tx, const ValuePackRecord& pack) {
  // A conflict overwrites all three times, so pass the complete record. Changing only nextMail in
  // a fresh ValuePackRecord would reset expireTime and lastTime to 0.
  tx.Prepare(
        "INSERT INTO value_packs (user_id, value_pack_id, expire_time, last_time, next_mail) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (user_id, value_pack_id) DO UPDATE SET expire_time = ?3, last_time = ?4, next_mail = ?5")
      .Bind(1, pack.userId)
      .Bind(2, pack.valuePackId)
      .Bind(3, pack.expireTime)
      .Bind(4, pack.lastTime)
      .Bind(5, pack.nextMail)
      .Run();
}

}  // namespace server::store
