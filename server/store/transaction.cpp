#include "server/store/transaction.h"

#include <sqlite3.h>

namespace server::store {

Transaction::Transaction(sqlite3* db, std::unique_lock<std::mutex> lock) : db_(db), lock_(std::move(lock)) {
  Exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (open_ && db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Transaction::Transaction(Transaction&& other) noexcept
    : db_(other.db_), lock_(std::move(other.lock_)), open_(other.open_) {
  other.open_ = false;
  other.db_ = nullptr;
}

Statement Transaction::Prepare(std::string_view sql) { return Statement(db_, sql); }

void Transaction::Exec(std::string_view sql) { Prepare(sql).Run(); }

std::int64_t Transaction::LastInsertId() {
  Statement id = Prepare("SELECT last_insert_rowid()");
  id.Step();
  return id.Int(0);
}

void Transaction::Commit() {
  Exec("COMMIT");
  open_ = false;
}

Transaction::Savepoint::Savepoint(Transaction& tx) : tx_(tx) { tx_.Exec("SAVEPOINT request"); }

Transaction::Savepoint::~Savepoint() {
  if (!open_) return;
  try {
    Rollback();
  } catch (const StoreError&) {
    // The enclosing transaction is rolled back as a whole then.
  }
}

void Transaction::Savepoint::Release() {
  open_ = false;
  tx_.Exec("RELEASE request");
}

void Transaction::Savepoint::Rollback() {
  open_ = false;
  tx_.Exec("ROLLBACK TO request");
  tx_.Exec("RELEASE request");
}

}  // namespace server::store
