// The server's SQLite database: sessions, stored answers and every player's state (accounts,
// profile and diamonds, owned items, user-info entries, the statistics log, the placed things,
// the store purchase log, the crops and the fruit trees, and production).
// One connection, used by one thread at a time. Packages run one after another, each in its own
// savepoint, and the packages that queue up while one runs share one transaction and one write
// of the log (group commit): the thread that holds the connection runs them itself, and a
// package's answer leaves once its group has committed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

  // At most this many packages share one commit, so a steady stream's answers do not wait for an
  // ever larger group.
  static constexpr int kGroupLimit = 64;

  // Waits for the connection (committing a group left open for it), then begins a transaction of
  // its own, which holds the store until it ends.
  Transaction Begin();

  // Runs one package's work in its own transaction inside the group transaction and returns once
  // the group has ended: true when it committed (the work's changes, if it committed them, are in
  // the log), false when the group was rolled back (nothing of this package is kept). Changes the
  // work does not commit, or made before it threw, are undone alone; the others of the group stand.
  // A work that throws has its exception rethrown after the group ended. The work may run on the
  // thread that holds the connection, while this one waits. `first`: it waits ahead of the others
  // (after those that came first before it): the short last step of a package that already ran.
  bool RunPackage(const std::function<void(Transaction&)>& work, bool first = false);

  // Runs work in a read transaction of the committed state on one of up to kReaders read
  // connections, beside the writing packages. A write there fails (query_only).
  static constexpr int kReaders = 8;
  void RunReadOnly(const std::function<void(Transaction&)>& work);

  // Group commits so far (each one write of the log), for tests and the load bench.
  std::int64_t groupCommits() const;
  // The write-ahead log's size on disk in bytes (0 when there is none), for tests and the bench.
  std::int64_t logBytes() const;

  // Starts a session for the user and returns its new token (random, 256 bits, hex). Not from
  // inside a package (it takes the store); a handler calls AddSession(ctx.tx(), NewToken(), id).
  std::string CreateSession(std::int64_t userId, std::int64_t expiresAt = kNoExpiry);

 private:
  friend class Transaction;
  struct Group;
  struct Waiter;
  void TakeConnection(std::unique_lock<std::mutex>& lock);
  void TakeConnection(std::unique_lock<std::mutex>& lock, Waiter& me, bool first = false);
  Waiter* PopWaiter();
  bool RunInGroup(const std::function<void(Transaction&)>& work, std::exception_ptr& thrown);
  void ReleaseConnection();
  // Passes the connection to the first waiter, or frees it; with the lock held.
  void HandOver();
  // COMMIT of the open group (ROLLBACK when it is lost), then wakes its waiting members.
  void EndGroup(std::unique_lock<std::mutex>& lock);

  // Copies the write-ahead log into the database once it holds kCheckpointPages pages, on a
  // connection and a thread of their own, so neither the writer nor the package whose commit
  // filled the log waits for it (SQLite would do it inside the commit). A log that grew to its
  // limit all the same (the copy fell behind) is copied by the package that finds it so, before
  // its answer leaves: the writers slow down instead of the log growing. One copy at a time.
  static constexpr int kCheckpointPages = 1000;
  // The log's length limit, in pages of the database's default size and in bytes.
  static constexpr int kLogLimitPages = 2 * kCheckpointPages;
  static constexpr std::int64_t kLogLimitBytes = std::int64_t{kLogLimitPages} * 4096;
  static constexpr int kCheckpointWaitMs = 20;
  void Checkpoint(bool wait);
  void AskForCheckpoint();

  sqlite3* db_ = nullptr;
  std::unique_ptr<StatementCache> statements_;  // the write connection's; gone before db_ closes
  mutable std::mutex mutex_;
  bool busy_ = false;            // a thread holds the connection
  std::deque<Waiter*> queue_;    // threads waiting for it, first come first
  std::size_t firsts_ = 0;       // the waiters at the queue's front that came with `first`

  std::shared_ptr<Group> group_;  // the open group transaction, if any
  std::int64_t groupCommits_ = 0;

  std::string path_;
  std::mutex readersMutex_;
  std::condition_variable readerFree_;
  struct Reader;  // a read connection and its prepared statements
  std::vector<std::unique_ptr<Reader>> idleReaders_;
  int readers_ = 0;  // opened read connections, idle or in use

  std::atomic<int> walPages_{0};  // the log's size after the last commit
  std::mutex checkpointMutex_;
  sqlite3* checkpointer_ = nullptr;
  std::mutex askMutex_;
  std::condition_variable checkpointAsked_;
  bool asked_ = false, stopping_ = false;
  std::thread checkpointThread_;  // started by the first ask
};

}  // namespace server::store
