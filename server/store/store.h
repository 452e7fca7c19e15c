// The server's SQLite database: sessions, stored answers and every player's state (accounts,
// profile and diamonds, owned items, user-info entries, the statistics log, the placed things,
// the store purchase log, the crops and the fruit trees, and production).
// One connection; packages take it one at a time through Begin.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "server/store/sessions.h"
#include "server/store/transaction.h"

namespace server::store {

class Store {
 public:
  // Opens or creates the database file and its tables; throws StoreError.
  explicit Store(const std::string& path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Waits for the transaction in progress to end, then begins one.
  Transaction Begin();

  // Starts a session for the user and returns its new token (random, 256 bits, hex). Not from
  // inside a package (it takes the store); a handler calls AddSession(ctx.tx(), NewToken(), id).
  std::string CreateSession(std::int64_t userId, std::int64_t expiresAt = kNoExpiry);

 private:
  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

}  // namespace server::store
