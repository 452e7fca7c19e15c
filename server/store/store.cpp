#include "server/store/store.h"

#include <sqlite3.h>

#include "server/store/sessions.h"

namespace server::store {

Store::Store(const std::string& path) {
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw StoreError("open " + path + ": " + error);
  }
  sqlite3_busy_timeout(db_, 5000);
  try {
    // An accepted package is on disk before its answer leaves.
    Statement(db_, "PRAGMA journal_mode=WAL").Run();
    Statement(db_, "PRAGMA synchronous=FULL").Run();
    Transaction tx = Begin();
    tx.Exec("CREATE TABLE IF NOT EXISTS sessions (token_digest BLOB PRIMARY KEY, user_id INTEGER NOT NULL)");
    tx.Exec(
        "CREATE TABLE IF NOT EXISTS answers (token_digest BLOB NOT NULL, pkg_index INTEGER NOT NULL, "
        "code INTEGER NOT NULL, msg TEXT NOT NULL, PRIMARY KEY (token_digest, pkg_index))");
    tx.Commit();
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

Store::~Store() { sqlite3_close(db_); }

Transaction Store::Begin() { return Transaction(db_, std::unique_lock(mutex_)); }

std::string Store::CreateSession(std::int64_t userId) {
  std::string token = NewToken();
  Transaction tx = Begin();
  AddSession(tx, token, userId);
  tx.Commit();
  return token;
}

}  // namespace server::store
