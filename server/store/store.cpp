#include "server/store/store.h"

#include <sqlite3.h>

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <iostream>

#include "server/store/chat.h"
#include "server/store/events.h"
#include "server/store/farm.h"
#include "server/store/guild.h"
#include "server/store/guild_gifts.h"
#include "server/store/guild_shop.h"
#include "server/store/guild_tasks.h"
#include "server/store/guild_big_order.h"
#include "server/store/orders.h"
#include "server/store/goods.h"
#include "server/store/market.h"
#include "server/store/little_shop.h"
#include "server/store/gacha_party.h"
#include "server/store/purchases.h"
#include "server/store/mail.h"
#include "server/store/collections.h"
#include "server/store/guide.h"
#include "server/store/missions.h"
#include "server/store/profile.h"
#include "server/store/rank_journal.h"
#include "server/store/rankings.h"
#include "server/store/production.h"
#include "server/store/sessions.h"
#include "server/store/social.h"
#include "server/store/town.h"

namespace server::store {
namespace {

bool HasColumn(Transaction& tx, std::string_view table, std::string_view column) {
  Statement stmt = tx.Prepare("SELECT COUNT(*) FROM pragma_table_info(?1) WHERE name = ?2");
  stmt.Bind(1, table).Bind(2, column).Step();
  return stmt.Int(0) > 0;
}

void CreateTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS sessions (token_digest BLOB PRIMARY KEY, user_id INTEGER NOT NULL, "
      "expires_at INTEGER NOT NULL)");
  // A database of an older server has sessions without an expiry: they count as expired.
  if (!HasColumn(tx, "sessions", "expires_at"))
    tx.Exec("ALTER TABLE sessions ADD COLUMN expires_at INTEGER NOT NULL DEFAULT 0");
  tx.Exec("CREATE INDEX IF NOT EXISTS sessions_user ON sessions (user_id)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS answers (token_digest BLOB NOT NULL, pkg_index INTEGER NOT NULL, "
      "code INTEGER NOT NULL, msg TEXT NOT NULL, PRIMARY KEY (token_digest, pkg_index))");
  // A login identity ("sdk:<id>" or "dev:<name>") names one player.
  tx.Exec("CREATE TABLE IF NOT EXISTS accounts (account TEXT PRIMARY KEY, user_id INTEGER NOT NULL)");
  // Seed section "players" (server/api/player_seed.cpp), one row per player, made from the
  // starting town (new_player.json) and changed by the row:
  //   {"name": "Bea",                 required, 1-64 bytes: the account "sdk:Bea", unique
  //    "id": 1000000007,              a free id of the seeded range; default the next one
  //    "townName": "Bea's Meadow",    also the town-name entry (1)
  //    "level": 5, "exp": 120, "coins": 900, "diamonds": 40,
  //    "items": [{"itemDefId": 100101, "count": 5}],             instead of the starting items
  //    "buildings": [{"itemDefId": 21010001, "x": 36, "y": 39, "orient": 3}],  instead of the
  //                                   starting things; placed by the rules of the row's land
  //    "info": [{"infoType": 2, "info": "4"}],                   over the starting entries
  //    "uniqueCode": "MAXCODE20"}     the migration code, 1-16 capitals and digits; default a new one
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS players (user_id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "unique_code TEXT NOT NULL UNIQUE, code_used INTEGER NOT NULL DEFAULT 0, migrated INTEGER NOT NULL DEFAULT 0, "
      "fb_id TEXT NOT NULL DEFAULT '', town_name TEXT NOT NULL DEFAULT '', timezone_offset INTEGER NOT NULL DEFAULT 0, "
      "level INTEGER NOT NULL, exp INTEGER NOT NULL, token INTEGER NOT NULL, free_token INTEGER NOT NULL, "
      "purchased_token INTEGER NOT NULL, commodity_value INTEGER NOT NULL, energy INTEGER NOT NULL, "
      "energy_limit INTEGER NOT NULL, last_energy_charged_time INTEGER NOT NULL, register_time INTEGER NOT NULL, "
      "last_login_time INTEGER NOT NULL, money INTEGER NOT NULL, bonus_money INTEGER NOT NULL, "
      "purchased_money INTEGER NOT NULL)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS player_items (item_id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, "
      "item_def_id INTEGER NOT NULL, type INTEGER NOT NULL, count INTEGER NOT NULL, expire_time INTEGER NOT NULL, "
      "update_time INTEGER NOT NULL, UNIQUE (user_id, item_def_id))");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS player_info (user_id INTEGER NOT NULL, info_type INTEGER NOT NULL, "
      "info TEXT NOT NULL, time INTEGER NOT NULL, PRIMARY KEY (user_id, info_type))");
  // The town-name entry (type 1) holds the name as typed between quotes. An older server's
  // rename wrote it as a JSON string instead (`"Bea's \"Meadow\""`): an entry that is exactly
  // the JSON string of its player's stored name gets the one form back.
  tx.Exec(
      "UPDATE player_info SET info = (SELECT '\"' || town_name || '\"' FROM players p WHERE p.user_id = player_info.user_id) "
      "WHERE info_type = 1 AND info = (SELECT json_quote(town_name) FROM players p WHERE p.user_id = player_info.user_id) "
      "AND info <> (SELECT '\"' || town_name || '\"' FROM players p WHERE p.user_id = player_info.user_id)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS statistics_log (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, "
      "gmt INTEGER NOT NULL, act TEXT NOT NULL, tid TEXT NOT NULL, item TEXT NOT NULL, value TEXT NOT NULL)");
  tx.Exec("CREATE INDEX IF NOT EXISTS statistics_log_user ON statistics_log (user_id, id)");
  CreateTownTables(tx);
  CreateFarmTables(tx);
  CreateProductionTables(tx);
  CreateOrderTables(tx);
  CreateGoodsTables(tx);
  CreateProfileTables(tx);
  CreateMissionTables(tx);
  CreateGuildTables(tx);
  CreateGuildGiftTables(tx);
  CreateGuildShopTables(tx);
  CreateGuildTaskTables(tx);
  CreateBigOrderTables(tx);
  CreateChatTables(tx);
  CreateLittleShopTables(tx);
  CreateGachaPartyTables(tx);
  CreatePurchaseTables(tx);
  CreateSocialTables(tx);
  CreateMarketTables(tx);
  CreateMailTables(tx);
  CreateGuideTables(tx);
  CreateCollectionTables(tx);
  CreateRankingTables(tx);
  CreateRankJournalTables(tx);
  CreateEventTables(tx);
}

// SQLite counts every allocation of every connection under one process-wide lock unless told not
// to; with the writer and the read connections working at once, that lock was where they waited
// most. It can only be said before SQLite first starts: in a process that used SQLite earlier (the
// client with the embedded server), the counting stays on.
void StopMemoryCounting() {
  static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)once;
}

}  // namespace

Store::Store(const std::string& path) : path_(path) {
  StopMemoryCounting();
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw StoreError("open " + path + ": " + error);
  }
  sqlite3_busy_timeout(db_, 5000);
  statements_ = std::make_unique<StatementCache>(db_);
  // Replaces SQLite's checkpoint inside the commit (Checkpoint).
  sqlite3_wal_hook(
      db_,
      [](void* store, sqlite3*, const char*, int pages) {
        static_cast<Store*>(store)->walPages_.store(pages, std::memory_order_relaxed);
        return SQLITE_OK;
      },
      this);
  try {
    // An accepted package is written to the log before its answer leaves: a server that dies
    // (crash, kill) loses none. The log reaches the disk itself when it is copied into the
    // database; a power cut or a crash of the machine may undo the groups committed since, never
    // leaving a damaged database (SQLite's WAL with synchronous=NORMAL). FULL would flush every
    // group commit to the disk before its answers, which doubled the writes' slowest answers.
    Statement(db_, "PRAGMA journal_mode=WAL").Run();
    Statement(db_, "PRAGMA synchronous=NORMAL").Run();
    // A log that grew past this while readers held it back is cut back to it when it restarts.
    Statement(db_, "PRAGMA journal_size_limit=" + std::to_string(kLogLimitBytes)).Run();
    Transaction tx = Begin();
    CreateTables(tx);
    tx.Commit();
  } catch (...) {
    statements_.reset();
    sqlite3_close(db_);
    throw;
  }
}

struct Store::Reader {
  explicit Reader(sqlite3* connection) : db(connection), statements(std::make_unique<StatementCache>(connection)) {}
  ~Reader() {
    statements.reset();
    sqlite3_close(db);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  sqlite3* db;
  std::unique_ptr<StatementCache> statements;
};

struct Store::Group {
  int members = 0;
  bool lost = false;       // SQLite rolled the transaction back, or a package could not be undone
  bool ended = false;
  bool committed = false;
};

Store::~Store() {
  {
    std::unique_lock lock(mutex_);
    if (group_) EndGroup(lock);
  }
  {
    std::lock_guard lock(askMutex_);
    stopping_ = true;
  }
  checkpointAsked_.notify_all();
  if (checkpointThread_.joinable()) checkpointThread_.join();
  idleReaders_.clear();
  sqlite3_close(checkpointer_);
  statements_.reset();
  sqlite3_close(db_);
}

// Waiters take the connection in the order they came, so none waits behind later arrivals
// (the tail of the packages' latency); the short ends of packages that already ran (`first`) go
// ahead of the others, so such a package does not wait through the queue twice. A waiting
// package's work may instead be run by the thread that holds the connection, in its group.
struct Store::Waiter {
  std::condition_variable granted;
  bool ready = false;
  const std::function<void(Transaction&)>* work = nullptr;  // a package's, or none (Begin)
  // Set when the holder of the connection ran the work for it: how it ended, and its group.
  bool ran = false;
  std::exception_ptr thrown;
  std::shared_ptr<Group> group;
};

void Store::TakeConnection(std::unique_lock<std::mutex>& lock) {
  Waiter me;
  TakeConnection(lock, me);
}

void Store::TakeConnection(std::unique_lock<std::mutex>& lock, Waiter& me, bool first) {
  if (!busy_ && queue_.empty()) {
    busy_ = true;
    return;
  }
  if (first) {
    queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(firsts_), &me);
    ++firsts_;
  } else {
    queue_.push_back(&me);
  }
  me.granted.wait(lock, [&me] { return me.ready; });
}

Store::Waiter* Store::PopWaiter() {
  Waiter* next = queue_.front();
  queue_.pop_front();
  if (firsts_ > 0) --firsts_;
  return next;
}

void Store::HandOver() {
  if (queue_.empty()) {
    busy_ = false;
    return;
  }
  Waiter* next = PopWaiter();
  next->ready = true;
  next->granted.notify_one();  // under the lock: the waiter cannot leave (and end) before it
}

void Store::ReleaseConnection() {
  std::lock_guard lock(mutex_);
  HandOver();
}

void Store::EndGroup(std::unique_lock<std::mutex>& lock) {
  std::shared_ptr<Group> group = std::move(group_);
  lock.unlock();
  bool committed = false;
  if (!group->lost) {
    committed = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!committed) std::cerr << "bellmeadow-server: store: commit: " << sqlite3_errmsg(db_) << "\n";
  }
  if (!committed && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  lock.lock();
  group->ended = true;
  group->committed = committed;
  if (committed) ++groupCommits_;
}

Transaction Store::Begin() {
  std::unique_lock lock(mutex_);
  TakeConnection(lock);
  if (group_) EndGroup(lock);
  lock.unlock();
  return Transaction(db_, this, Transaction::Kind::kOwn, statements_.get());
}

// One package's work in its savepoint of the open group, on the thread that holds the connection:
// false when the group is lost with it.
bool Store::RunInGroup(const std::function<void(Transaction&)>& work, std::exception_ptr& thrown) {
  bool undone = true;
  try {
    Transaction tx(db_, nullptr, Transaction::Kind::kPackage, statements_.get());
    try {
      work(tx);
    } catch (...) {
      thrown = std::current_exception();
    }
    try {
      tx.EndPackage();
    } catch (const StoreError&) {
      undone = false;  // its changes would go to disk with the group's: the group is lost
    }
  } catch (...) {
    if (!thrown) thrown = std::current_exception();  // the savepoint could not be opened
  }
  // SQLite ends the whole transaction on some failures (a full disk, an I/O error).
  return undone && !sqlite3_get_autocommit(db_);
}

bool Store::RunPackage(const std::function<void(Transaction&)>& work, bool first) {
  std::unique_lock lock(mutex_);
  Waiter me;
  me.work = &work;
  TakeConnection(lock, me, first);
  std::shared_ptr<Group> group;
  if (me.ran) {
    // The holder of the connection ran it in its group; its answer waits for that group's end.
    group = me.group;
  } else {
    if (!group_) {
      lock.unlock();
      const bool begun = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
      lock.lock();
      if (!begun) {
        std::string error = sqlite3_errmsg(db_);
        HandOver();
        lock.unlock();
        throw StoreError("begin: " + error);
      }
      group_ = std::make_shared<Group>();
    }
    group = group_;
    // This thread runs its own package and then those queued behind it, up to the group's limit
    // or a waiter that wants the connection for itself, and commits them all: a package waiting
    // for its turn costs no wake-up of its thread, only the one at its group's end.
    std::vector<Waiter*> members;
    for (Waiter* next = &me; next;) {
      lock.unlock();
      const bool kept = RunInGroup(*next->work, next->thrown);
      lock.lock();
      ++group->members;
      if (!kept) group->lost = true;
      if (next != &me) members.push_back(next);
      next = nullptr;
      if (!group->lost && !queue_.empty() && queue_.front()->work && group->members < kGroupLimit) {
        next = PopWaiter();
        next->ran = true;
        next->group = group;
      }
    }
    EndGroup(lock);
    for (Waiter* member : members) {
      member->ready = true;
      member->granted.notify_one();  // under the lock: the member cannot leave before it
    }
    HandOver();
  }
  const bool committed = group->committed;
  lock.unlock();
  if (committed) {
    const int pages = walPages_.load(std::memory_order_relaxed);
    if (pages >= kLogLimitPages) Checkpoint(/*wait=*/true);
    else if (pages >= kCheckpointPages) AskForCheckpoint();
  }
  if (me.thrown) std::rethrow_exception(me.thrown);
  return committed;
}

void Store::AskForCheckpoint() {
  {
    std::lock_guard lock(askMutex_);
    if (stopping_) return;
    asked_ = true;
    if (!checkpointThread_.joinable())
      checkpointThread_ = std::thread([this] {
        std::unique_lock lock(askMutex_);
        for (;;) {
          checkpointAsked_.wait(lock, [this] { return asked_ || stopping_; });
          if (stopping_) return;
          asked_ = false;
          lock.unlock();
          Checkpoint(/*wait=*/false);
          lock.lock();
        }
      });
  }
  checkpointAsked_.notify_one();
}

void Store::Checkpoint(bool wait) {
  // A log past its limit waits for the copy under way (a passive one that may leave the log
  // long), then truncates; an early copy is skipped when one is under way.
  std::unique_lock lock(checkpointMutex_, std::defer_lock);
  if (wait) lock.lock();
  else if (!lock.try_lock()) return;
  if (!checkpointer_) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return;  // the log keeps growing until a later try; the commits stand
    }
    // A connection learns that the database is in WAL mode only when it first reads it: until
    // then a checkpoint on it copies nothing and still reports success.
    if (sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return;
    }
    // Only the truncating checkpoint below waits, and only briefly: the writer waits behind it.
    sqlite3_busy_timeout(db, kCheckpointWaitMs);
    checkpointer_ = db;
  }
  // Passive: copies what no reader still needs and never waits for the writer or the readers.
  // The log is written again from its start once it has all been copied and no reader uses it;
  // under a steady stream some reader mostly does, so a log past its limit is copied with a
  // truncating checkpoint, which waits a moment for the readers to move to the newest state and
  // then empties the log (or, when they do not, does what a passive one does).
  const int mode = walPages_.load(std::memory_order_relaxed) >= kLogLimitPages
                       ? SQLITE_CHECKPOINT_TRUNCATE
                       : SQLITE_CHECKPOINT_PASSIVE;
  const int rc = sqlite3_wal_checkpoint_v2(checkpointer_, nullptr, mode, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY)
    std::cerr << "bellmeadow-server: store: checkpoint: " << sqlite3_errmsg(checkpointer_) << "\n";
}

std::int64_t Store::logBytes() const {
  std::error_code error;
  const auto size = std::filesystem::file_size(path_ + "-wal", error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

void Store::RunReadOnly(const std::function<void(Transaction&)>& work) {
  std::unique_ptr<Reader> reader;
  {
    std::unique_lock lock(readersMutex_);
    readerFree_.wait(lock, [this] { return !idleReaders_.empty() || readers_ < kReaders; });
    if (!idleReaders_.empty()) {
      reader = std::move(idleReaders_.back());
      idleReaders_.pop_back();
    } else {
      ++readers_;
    }
  }
  // Back to the pool however the work ends; a connection that failed to open leaves its place.
  struct Return {
    Store& store;
    std::unique_ptr<Reader>& reader;
    ~Return() {
      {
        std::lock_guard lock(store.readersMutex_);
        if (reader) store.idleReaders_.push_back(std::move(reader));
        else --store.readers_;
      }
      store.readerFree_.notify_one();
    }
  } back{*this, reader};
  if (!reader) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA query_only=ON", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      std::string error = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw StoreError("open a read connection: " + error);
    }
    sqlite3_busy_timeout(db, 5000);
    reader = std::make_unique<Reader>(db);
  }
  Transaction tx(reader->db, nullptr, Transaction::Kind::kRead, reader->statements.get());
  work(tx);
}

std::int64_t Store::groupCommits() const {
  std::lock_guard lock(mutex_);
  return groupCommits_;
}

std::string Store::CreateSession(std::int64_t userId, std::int64_t expiresAt) {
  std::string token = NewToken();
  Transaction tx = Begin();
  AddSession(tx, token, userId, expiresAt);
  tx.Commit();
  return token;
}

}  // namespace server::store
