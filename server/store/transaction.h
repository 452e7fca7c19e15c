// One store transaction. A package runs inside exactly one; nothing of it is kept unless it
// commits. A transaction of its own (Store::Begin) holds the store until it ends; a package's
// transaction (Store::RunPackage) is a savepoint of the group transaction its package shares with
// the packages that ran beside it, and is on disk once that group has committed; a read
// transaction (Store::RunReadOnly) reads the committed state on a connection that cannot write.
#pragma once

#include <cstdint>
#include <string_view>

#include "server/store/statement.h"

namespace server::store {

class Store;

class Transaction {
 public:
  ~Transaction();  // rolls back unless committed; a transaction of its own frees the store
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  Statement Prepare(std::string_view sql);
  // Runs one statement that takes no parameters (schema changes).
  void Exec(std::string_view sql);
  // The rowid of the row the last INSERT of this connection added.
  std::int64_t LastInsertId();
  // How many rows the last INSERT, UPDATE or DELETE of this connection changed.
  std::int64_t Changes();
  // Keeps the changes: COMMIT, or for a package the release of its savepoint into its group.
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
  friend class Store;
  enum class Kind { kOwn, kPackage, kRead };
  // kOwn: BEGIN IMMEDIATE on a connection the store has handed to `owner` alone. kPackage:
  // SAVEPOINT inside the open group transaction; the store ends it (EndPackage). kRead: BEGIN on
  // a read connection, ended by the destructor.
  // Statements come from the connection's cache `statements`.
  Transaction(sqlite3* db, Store* owner, Kind kind, StatementCache* statements);
  // Undoes an uncommitted package's changes; throws StoreError when that fails.
  void EndPackage();
  bool committed() const { return !open_; }

  sqlite3* db_;
  StatementCache* statements_;
  Store* owner_;
  Kind kind_;
  bool open_ = true;
};

}  // namespace server::store
