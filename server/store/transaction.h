// One store transaction. A package runs inside exactly one; nothing of it is kept unless it
// commits. Holding a transaction also holds the store: packages run one after another.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "server/store/statement.h"

namespace server::store {

class Transaction {
 public:
  Transaction(sqlite3* db, std::unique_lock<std::mutex> lock);  // BEGIN IMMEDIATE
  ~Transaction();                                               // rolls back unless committed
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  Statement Prepare(std::string_view sql);
  // Runs one statement that takes no parameters (schema changes).
  void Exec(std::string_view sql);
  // The rowid of the row the last INSERT of this connection added.
  std::int64_t LastInsertId();
  void Commit();

  // A step inside the transaction that can be undone alone: one request of a package.
  class Savepoint {
   public:
    explicit Savepoint(Transaction& tx);
    ~Savepoint();  // undoes the step unless released
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void Release();   // keeps the step's changes
    void Rollback();  // undoes them

   private:
    Transaction& tx_;
    bool open_ = true;
  };

 private:
  sqlite3* db_;
  std::unique_lock<std::mutex> lock_;
  bool open_ = true;
};

}  // namespace server::store
