/*
 * Maps the life of a C++ object onto SQLite's transactions and savepoints: the constructor opens
 * one, and the destructor undoes it unless it was ended before. The kind picks the SQL for both
 * ends, and open_ tells whether anything is left to undo. Savepoints nest inside a transaction and
 * must end before it does.
 */
#include "server/store/transaction.h"

#include <sqlite3.h>

#include <utility>

#include "server/store/store.h"

namespace server::store {

Transaction::Transaction(sqlite3* db, Store* owner, Kind kind, StatementCache* statements)
    : db_(db), statements_(statements), owner_(owner), kind_(kind) {
  try {
    // IMMEDIATE takes the write lock at once, so a busy database shows up here and not at the
    // first write.
    Exec(kind_ == Kind::kOwn ? "BEGIN IMMEDIATE" : kind_ == Kind::kRead ? "BEGIN" : "SAVEPOINT package");
  } catch (...) {
    // A constructor that throws gets no destructor call, so the connection must be given back
    // here.
    if (kind_ == Kind::kOwn && owner_) owner_->ReleaseConnection();
    throw;
  }
}

Transaction::~Transaction() {
  if (!db_) return;
  if (kind_ == Kind::kOwn) {
    // The plain C call reports failure by its result and cannot throw out of the destructor. The
    // rollback comes before the release, so the next holder finds no transaction open.
    if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (owner_) owner_->ReleaseConnection();
  } else if (kind_ == Kind::kRead) {
    if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  } else if (open_) {
    try {
      EndPackage();
    } catch (const StoreError&) {
      // Store::RunPackage ends every package itself; this is only the unwinding path.
    }
  }
}

// The source is left with a null db_, so its destructor neither rolls back nor releases the
// connection a second time.
Transaction::Transaction(Transaction&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), statements_(other.statements_), owner_(std::exchange(other.owner_, nullptr)), kind_(other.kind_),
      open_(std::exchange(other.open_, false)) {}

Statement Transaction::Prepare(std::string_view sql) { return statements_->Get(sql); }

void Transaction::Exec(std::string_view sql) { Prepare(sql).Run(); }

std::int64_t Transaction::LastInsertId() { return sqlite3_last_insert_rowid(db_); }

std::int64_t Transaction::Changes() { return sqlite3_changes(db_); }

void Transaction::Commit() {
  Exec(kind_ == Kind::kPackage ? "RELEASE package" : "COMMIT");
  // Reached only when the statement succeeded; after a failed COMMIT the destructor still rolls
  // back.
  open_ = false;
}

void Transaction::EndPackage() {
  if (!open_) return;
  open_ = false;
  // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack; RELEASE then
  // removes it.
  Exec("ROLLBACK TO package");
  Exec("RELEASE package");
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
