/*
 * Stores every kind of order record in the one table order_records, where user, kind and key
 * together name a row. The record text goes in and comes out as it is, with no parsing here. A
 * save overwrites the row of the same name, and a load of a kind returns its rows by key.
 */
#include "server/store/orders.h"

#include "server/store/statement.h"

namespace server::store {

// The primary key is also the conflict target of SaveOrderRecord, so the two must keep the same
// columns.
void CreateOrderTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS order_records (user_id INTEGER NOT NULL, kind INTEGER NOT NULL, "
      "key INTEGER NOT NULL, record TEXT NOT NULL, PRIMARY KEY (user_id, kind, key))");
}

std::vector<std::pair<std::int64_t, std::string>> LoadOrderRecords(Transaction& tx, std::int64_t userId, OrderKind kind) {
  Statement stmt = tx.Prepare("SELECT key, record FROM order_records WHERE user_id = ?1 AND kind = ?2 ORDER BY key");
  // The enum's number is what the rows hold (kTrain is 5), so renumbering OrderKind would detach
  // stored records.
  stmt.Bind(1, userId).Bind(2, int(kind));
  std::vector<std::pair<std::int64_t, std::string>> out;
  while (stmt.Step()) out.emplace_back(stmt.Int(0), stmt.Text(1));
  return out;
}

std::optional<std::string> FindOrderRecord(Transaction& tx, std::int64_t userId, OrderKind kind, std::int64_t key) {
  Statement stmt = tx.Prepare("SELECT record FROM order_records WHERE user_id = ?1 AND kind = ?2 AND key = ?3");
  stmt.Bind(1, userId).Bind(2, int(kind)).Bind(3, key);
  if (!stmt.Step()) return std::nullopt;
  return stmt.Text(0);
}

void SaveOrderRecord(Transaction& tx, std::int64_t userId, OrderKind kind, std::int64_t key, std::string_view record) {
  tx.Prepare(
        "INSERT INTO order_records (user_id, kind, key, record) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (user_id, kind, key) DO UPDATE SET record = ?4")
      .Bind(1, userId)
      .Bind(2, int(kind))
      .Bind(3, key)
      .Bind(4, record)
      .Run();
}

// A key without a record deletes nothing and raises no error.
void DeleteOrderRecord(Transaction& tx, std::int64_t userId, OrderKind kind, std::int64_t key) {
  tx.Prepare("DELETE FROM order_records WHERE user_id = ?1 AND kind = ?2 AND key = ?3")
      .Bind(1, userId)
      .Bind(2, int(kind))
      .Bind(3, key)
      .Run();
}

}  // namespace server::store
