// Store rules below the APIs: session expiry and replacement, a database of an older server,
// players and their items, packages sharing a group commit, statements kept per connection.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/temp_dir.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/sessions.h"
#include "server/store/production.h"
#include "server/store/store.h"
#include "server/store/town.h"

namespace server::store {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = tmp_ / "game.db";
  }
  engine::testing::TempDir tmp_{"bm-store"};
  std::string path_;
};

TEST_F(StoreTest, SessionsEndAtTheirExpiryAndWhenTheUserLogsInAgain) {
  Store store(path_);
  std::string a = store.CreateSession(1, 100), b = store.CreateSession(2, 100);
  Transaction tx = store.Begin();
  SaveAnswer(tx, a, 0, {0, "[]"});
  EXPECT_EQ(SessionUser(tx, a, 99), 1);
  EXPECT_EQ(SessionUser(tx, a, 100), std::nullopt);
  ASSERT_TRUE(FindSession(tx, a));
  EndSessionsOf(tx, 1);
  EXPECT_FALSE(FindSession(tx, a));
  EXPECT_FALSE(FindAnswer(tx, a, 0));  // nobody can present that token again
  EXPECT_EQ(SessionUser(tx, b, 99), 2);
}

// A pending answer is finished by its first finisher only; an answer never pending and a missing
// one are not touched. The count comes from the statement just run, not from an earlier change of
// the connection.
TEST_F(StoreTest, APendingAnswerIsFinishedOnceAndNothingElseIs) {
  Store store(path_);
  const std::string token = store.CreateSession(1, 100);
  Transaction tx = store.Begin();
  SaveAnswer(tx, token, 0, {kAnswerPending, "[1]"});
  SaveAnswer(tx, token, 1, {0, "[2]"});
  const struct {
    std::int64_t pkgIndex;
    bool finished;
    int code;
    const char* msg;
  } cases[] = {{0, true, 0, "[1,3]"}, {0, false, 0, "[1,3]"}, {1, false, 0, "[2]"}, {2, false, -2, ""}};
  for (const auto& c : cases) {
    SetItemCount(tx, 1, 1001, 1, 5, 0);  // a change of its own just before
    EXPECT_EQ(FinishAnswer(tx, token, c.pkgIndex, {0, "[1,3]"}), c.finished) << c.pkgIndex;
    auto stored = FindAnswer(tx, token, c.pkgIndex);
    EXPECT_EQ(stored ? stored->code : -2, c.code) << c.pkgIndex;
    EXPECT_EQ(stored ? stored->msg : "", c.msg) << c.pkgIndex;
  }
}

// A town's things come by decor id, its items by item id and its products by product id, whatever
// the order of their cells, item ids and producers; another player's are not among them.
TEST_F(StoreTest, ThingsAndItemsComeInTheOrderTheyWereAdded) {
  Store store(path_);
  Transaction tx = store.Begin();
  const int cells[][2] = {{50, 9}, {10, 40}, {30, 5}, {10, 2}};
  std::vector<std::int64_t> decorIds;
  for (const auto& cell : cells) {
    decorIds.push_back(InsertBuilding(tx, PlacedBuilding{0, 1, 22010001, cell[0], cell[1], 3, 1, 0, 1, 0}));
    InsertBuilding(tx, PlacedBuilding{0, 2, 22010001, cell[0], cell[1], 3, 1, 0, 1, 0});
  }
  std::vector<std::int64_t> loaded, xs;
  for (const PlacedBuilding& b : LoadBuildings(tx, 1)) {
    loaded.push_back(b.decorId);
    xs.push_back(b.x);
  }
  EXPECT_EQ(loaded, decorIds);
  EXPECT_EQ(xs, (std::vector<std::int64_t>{50, 10, 30, 10}));
  const std::int64_t defs[] = {400, 100, 300, 200};
  for (std::int64_t def : defs) {
    SetItemCount(tx, 2, def, 1, 1, 0);
    SetItemCount(tx, 1, def, 1, def, 0);
  }
  std::vector<std::int64_t> itemIds, counts;
  for (const OwnedItem& item : LoadItems(tx, 1)) {
    itemIds.push_back(item.itemId);
    counts.push_back(item.count);
  }
  EXPECT_TRUE(std::is_sorted(itemIds.begin(), itemIds.end()));
  EXPECT_EQ(counts, (std::vector<std::int64_t>{400, 100, 300, 200}));
  // Products of every producer by product id; of one producer, its own.
  const std::int64_t producers[] = {9, 3, 9, 3};
  std::vector<std::int64_t> made;
  for (std::int64_t decorId : producers) {
    ProduceRecord record;
    record.userId = 1;
    record.decorId = decorId;
    made.push_back(InsertProduce(tx, record));
  }
  std::vector<std::int64_t> all, ofThree;
  for (const ProduceRecord& r : LoadProduce(tx, 1, 0)) all.push_back(r.prodId);
  for (const ProduceRecord& r : LoadProduce(tx, 1, 3)) ofThree.push_back(r.prodId);
  EXPECT_EQ(all, made);
  EXPECT_EQ(ofThree, (std::vector<std::int64_t>{made[1], made[3]}));
}

// The store keeps a token's SHA-256 digest, so the sessions of an earlier run stay found: each
// token from each thread, and again after another token.
TEST_F(StoreTest, ATokenIsKeptAsItsSha256Digest) {
  Store store(path_);
  const std::pair<const char*, const char*> tokens[] = {
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"}};
  std::int64_t userId = 1;
  for (const auto& [token, digest] : tokens) {
    std::thread([&, token = token, digest = digest] {
      Transaction tx = store.Begin();
      AddSession(tx, token, userId);
      Statement hex = tx.Prepare("SELECT hex(token_digest) FROM sessions WHERE user_id = ?1");
      hex.Bind(1, userId);
      ASSERT_TRUE(hex.Step());
      EXPECT_EQ(hex.Text(0), digest) << '"' << token << '"';
      EXPECT_EQ(SessionUser(tx, token, 0), userId);
      EndSessionsOf(tx, userId);
      tx.Commit();
    }).join();
    ++userId;
  }
}

// A range of user-info entries holds its bounds and nothing beyond them, nor another player's.
TEST_F(StoreTest, InfoEntriesOfARangeAreThoseOfItsTypes) {
  Store store(path_);
  Transaction tx = store.Begin();
  for (std::int64_t type : {12, 5, 10, 9, 11, 8}) {
    SetInfo(tx, 1, {type, "t" + std::to_string(type), type});
    SetInfo(tx, 2, {type, "other", 0});
  }
  const struct {
    std::int64_t first, last;
    std::vector<std::int64_t> types;
  } cases[] = {{9, 11, {9, 10, 11}}, {6, 6, {}}, {12, 12, {12}}, {0, 100, {5, 8, 9, 10, 11, 12}}, {11, 9, {}}};
  for (const auto& c : cases) {
    std::vector<std::int64_t> types;
    for (const InfoEntry& e : LoadInfoRange(tx, 1, c.first, c.last)) {
      types.push_back(e.infoType);
      EXPECT_EQ(e.info, "t" + std::to_string(e.infoType));
    }
    EXPECT_EQ(types, c.types) << c.first << ".." << c.last;
  }
}

TEST_F(StoreTest, SessionsOfAnOlderDatabaseCountAsExpired) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE sessions (token_digest BLOB PRIMARY KEY, user_id INTEGER NOT NULL);"
                           "INSERT INTO sessions VALUES (x'00', 5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  Store store(path_);
  Transaction tx = store.Begin();
  Statement stmt = tx.Prepare("SELECT user_id, expires_at FROM sessions");
  ASSERT_TRUE(stmt.Step());
  EXPECT_EQ(stmt.Int(0), 5);
  EXPECT_EQ(stmt.Int(1), 0);
  AddSession(tx, "t", 6, 50);
  EXPECT_EQ(SessionUser(tx, "t", 49), 6);
}

// An older server's rename stored the town-name entry as a JSON string; opening the store gives
// it the one form every other writer uses, the name as typed between quotes. Other entries, and
// a name entry that is not its player's name escaped, stay as they are.
TEST_F(StoreTest, ATownNameAnOlderRenameEscapedGetsTheOneStoredForm) {
  const struct {
    const char* name;
    const char* stored;
    const char* opened;
  } cases[] = {
      {"Bea's \"Meadow\"", R"("Bea's \"Meadow\"")", R"("Bea's "Meadow"")"},
      {R"(C:\users \)", R"("C:\\users \\")", R"("C:\users \")"},
      {R"(a\nb \u0041)", R"("a\\nb \\u0041")", R"("a\nb \u0041")"},
      {"Plain", R"("Plain")", R"("Plain")"},
      {"Seeded \"x\"", R"("Seeded "x"")", R"("Seeded "x"")"},  // already the one form
      {"Other", R"("Else \"y\"")", R"("Else \"y\"")"},        // not this player's name
  };
  std::vector<std::int64_t> ids;
  {
    Store store(path_);
    Transaction tx = store.Begin();
    for (const auto& c : cases) {
      Player p;
      p.townName = c.name;
      ids.push_back(InsertPlayer(tx, p));
      SetInfo(tx, ids.back(), {1, c.stored, 0});
      SetInfo(tx, ids.back(), {7, c.stored, 0});
    }
    tx.Commit();
  }
  Store store(path_);
  Transaction tx = store.Begin();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(FindInfo(tx, ids[i], 1)->info, cases[i].opened) << cases[i].name;
    EXPECT_EQ(FindInfo(tx, ids[i], 7)->info, cases[i].stored) << cases[i].name;
  }
}

TEST_F(StoreTest, AKeptStatementStartsFreshAndAReentrantUseGetsItsOwn) {
  Store store(path_);
  Transaction tx = store.Begin();
  tx.Exec("CREATE TABLE t (v INTEGER)");
  tx.Exec("INSERT INTO t VALUES (1), (2)");
  const char* sql = "SELECT v FROM t WHERE v >= ?1 ORDER BY v";
  {
    Statement outer = tx.Prepare(sql);
    outer.Bind(1, 1);
    ASSERT_TRUE(outer.Step());
    EXPECT_EQ(outer.Int(0), 1);
    {
      Statement inner = tx.Prepare(sql);  // the kept one is still stepping
      inner.Bind(1, 2);
      ASSERT_TRUE(inner.Step());
      EXPECT_EQ(inner.Int(0), 2);
    }
    ASSERT_TRUE(outer.Step());
    EXPECT_EQ(outer.Int(0), 2);
    EXPECT_FALSE(outer.Step());
  }
  Statement again = tx.Prepare(sql);  // from the start, its binding cleared (NULL matches nothing)
  EXPECT_FALSE(again.Step());
}

TEST_F(StoreTest, PlayersKeepTheirStateAndCodesAcrossOpenings) {
  std::int64_t id = 0;
  std::string code;
  {
    Store store(path_);
    Transaction tx = store.Begin();
    Player p;
    p.townName = "T";
    p.token = 7;
    p.money = 3;
    id = InsertPlayer(tx, p);
    BindAccount(tx, "dev:x", id);
    SetItemCount(tx, id, 42, 4201, 5, 10);
    SetItemCount(tx, id, 41, 4101, 1, 10);
    SetItemCount(tx, id, 42, 4201, 0, 11);  // used up: the record stays at 0
    code = LoadPlayer(tx, id)->uniqueCode;
    tx.Commit();
  }
  Store store(path_);
  Transaction tx = store.Begin();
  EXPECT_EQ(FindAccount(tx, "dev:x"), id);
  EXPECT_EQ(FindAccount(tx, "dev:y"), std::nullopt);
  EXPECT_EQ(FindPlayerByCode(tx, code), id);
  auto p = LoadPlayer(tx, id);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->token, 7);
  EXPECT_EQ(p->money, 3);
  EXPECT_EQ(code.size(), 10u);
  auto items = LoadItems(tx, id);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].itemDefId, 42);  // first owned first
  EXPECT_EQ(items[0].count, 0);
  EXPECT_EQ(items[0].updateTime, 11);
  EXPECT_EQ(items[1].itemDefId, 41);
}

// Rows of `marks` another connection sees: only what is committed.
int CommittedMarks(sqlite3* reader, int thread, int package) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(reader, "SELECT COUNT(*) FROM marks WHERE thread = ?1 AND package = ?2", -1, &stmt, nullptr);
  sqlite3_bind_int(stmt, 1, thread);
  sqlite3_bind_int(stmt, 2, package);
  const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  return n;
}

// Packages racing from many threads share commits; each keeps exactly what it committed, a
// refused or throwing one inside a group is undone alone, and RunPackage returns only once the
// package is visible to another connection (on disk), so an answer never leaves before that.
TEST_F(StoreTest, PackagesOfAGroupKeepOrLoseOnlyTheirOwnChanges) {
  enum Outcome { kCommit, kRefuse, kThrow };
  const Outcome outcomes[] = {kCommit, kRefuse, kCommit, kThrow};
  constexpr int kThreads = 12, kPackages = 24;
  std::atomic<int> committedCount{0}, wrong{0};
  {
    Store store(path_);
    {
      Transaction tx = store.Begin();
      tx.Exec("CREATE TABLE marks (thread INTEGER NOT NULL, package INTEGER NOT NULL)");
      tx.Commit();
    }
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        sqlite3* reader = nullptr;
        sqlite3_open_v2(path_.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
        start.arrive_and_wait();
        for (int k = 0; k < kPackages; ++k) {
          const Outcome outcome = outcomes[k % 4];
          bool threw = false, committed = false;
          try {
            committed = store.RunPackage([&](Transaction& tx) {
              tx.Prepare("INSERT INTO marks VALUES (?1, ?2)").Bind(1, t).Bind(2, k).Run();
              if (outcome == kThrow) throw std::runtime_error("handler failed");
              if (outcome == kCommit) tx.Commit();
            });
          } catch (const std::runtime_error&) {
            threw = true;
          }
          const int expected = outcome == kCommit ? 1 : 0;
          if (threw != (outcome == kThrow) || (outcome != kThrow && !committed) ||
              CommittedMarks(reader, t, k) != expected)
            ++wrong;
          committedCount += expected;
        }
        sqlite3_close(reader);
      });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    // Packages did share flushes. Refused and throwing packages run in groups too, so the groups
    // are counted against every package run, not only those committed.
    EXPECT_LT(store.groupCommits(), kThreads * kPackages);
  }
  Store store(path_);
  Transaction tx = store.Begin();
  Statement count = tx.Prepare("SELECT COUNT(*), COUNT(DISTINCT thread * 1000 + package) FROM marks");
  count.Step();
  EXPECT_EQ(count.Int(0), committedCount.load());
  EXPECT_EQ(count.Int(1), committedCount.load());
}

// The thread that holds the connection runs the packages queued behind it in its group, in their
// order, but never one queued behind a transaction of its own: that one comes first, in its turn.
// The last steps of packages that already ran wait ahead of the rest.
TEST_F(StoreTest, QueuedPackagesRunInTheirOrderAndATransactionOfItsOwnIsNotPassedOver) {
  Store store(path_);
  {
    Transaction tx = store.Begin();
    tx.Exec("CREATE TABLE marks (n INTEGER NOT NULL)");
    tx.Commit();
  }
  auto mark = [&](int n, bool first = false) {
    return store.RunPackage([n](Transaction& tx) {
      tx.Prepare("INSERT INTO marks VALUES (?1)").Bind(1, n).Run();
      tx.Commit();
    }, first);
  };
  std::latch holding(1), release(1);
  std::thread first([&] {
    store.RunPackage([&](Transaction& tx) {
      holding.count_down();
      release.wait();
      tx.Exec("INSERT INTO marks VALUES (0)");
      tx.Commit();
    });
  });
  holding.wait();
  auto queued = [](auto&& run) {
    std::thread t(std::forward<decltype(run)>(run));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // in the queue before the next
    return t;
  };
  std::vector<std::thread> threads;
  threads.push_back(queued([&] { EXPECT_TRUE(mark(1)); }));
  threads.push_back(queued([&] {
    Transaction tx = store.Begin();
    tx.Exec("INSERT INTO marks VALUES (2)");
    tx.Commit();
  }));
  threads.push_back(queued([&] { EXPECT_TRUE(mark(3)); }));
  threads.push_back(queued([&] { EXPECT_THROW(store.RunPackage([](Transaction&) { throw std::runtime_error("no"); }),
                                              std::runtime_error); }));
  threads.push_back(queued([&] { EXPECT_TRUE(mark(4)); }));
  // The short ends of packages that already ran go ahead of the others, in their own order.
  threads.push_back(queued([&] { EXPECT_TRUE(mark(5, true)); }));
  threads.push_back(queued([&] { EXPECT_TRUE(mark(6, true)); }));
  release.count_down();
  first.join();
  for (auto& t : threads) t.join();
  Transaction tx = store.Begin();
  Statement rows = tx.Prepare("SELECT group_concat(n) FROM (SELECT n FROM marks ORDER BY rowid)");
  rows.Step();
  EXPECT_EQ(rows.Text(0), "0,5,6,1,2,3,4");
}

// SQLite ends the whole transaction on some failures (here forced by a ROLLBACK): the group is
// reported as not committed, nothing of it is kept, and the next package runs in a new one.
TEST_F(StoreTest, AGroupSQLiteAbortsIsReportedAndTheNextPackageStands) {
  Store store(path_);
  {
    Transaction tx = store.Begin();
    tx.Exec("CREATE TABLE marks (n INTEGER NOT NULL)");
    tx.Commit();
  }
  EXPECT_FALSE(store.RunPackage([](Transaction& tx) {
    tx.Exec("INSERT INTO marks VALUES (1)");
    tx.Exec("ROLLBACK");
  }));
  EXPECT_TRUE(store.RunPackage([](Transaction& tx) {
    tx.Exec("INSERT INTO marks VALUES (2)");
    tx.Commit();
  }));
  Transaction tx = store.Begin();
  Statement rows = tx.Prepare("SELECT group_concat(n) FROM marks");
  rows.Step();
  EXPECT_EQ(rows.Text(0), "2");
}

// A steady stream of writing packages, with reads running beside them all the while, keeps the
// write-ahead log near the size at which the store copies it into the database: the log is
// copied and written again from its start instead of growing with every package.
TEST_F(StoreTest, TheLogStaysBoundedUnderASteadyStreamOfPackagesAndReads) {
  Store store(path_);
  {
    Transaction tx = store.Begin();
    tx.Exec("CREATE TABLE marks (n INTEGER NOT NULL, pad TEXT NOT NULL)");
    tx.Commit();
  }
  std::atomic<bool> done{false};
  std::atomic<std::int64_t> reads{0}, seen{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r)
    readers.emplace_back([&] {
      while (!done) {
        store.RunReadOnly([&](Transaction& tx) {
          Statement count = tx.Prepare("SELECT COUNT(*) FROM marks");
          count.Step();
          seen = std::max<std::int64_t>(seen, count.Int(0));
        });
        ++reads;
      }
    });
  constexpr int kPackages = 4000;
  std::int64_t largest = 0;
  for (int k = 0; k < kPackages; ++k) {
    ASSERT_TRUE(store.RunPackage([&](Transaction& tx) {
      tx.Prepare("INSERT INTO marks VALUES (?1, ?2)").Bind(1, k).Bind(2, std::string(200, 'x')).Run();
      tx.Commit();
    }));
    largest = std::max(largest, store.logBytes());
  }
  done = true;
  for (auto& reader : readers) reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_GT(seen.load(), 0);
  // Each package writes at least one page of 4 KB (about 16 MB in all without copying); the
  // store copies the log at 1,000 pages and cuts a log that outgrew that back to twice as much.
  EXPECT_LT(largest, std::int64_t{2500} * 4096);
  EXPECT_LE(store.logBytes(), std::int64_t{2000} * 4096 + 4096);
  EXPECT_GT(std::filesystem::file_size(path_), std::uintmax_t{100} * 4096);  // copied into the database
}

// A package answered as committed is in the database file when the server dies at once after
// the answer, killed with its log being copied on the side: the next start reads every one.
TEST_F(StoreTest, EveryAnsweredPackageOutlivesTheServerKilledRightAfterIt) {
  constexpr int kPackages = 1200;  // the log passes the size at which it is copied
  {
    Store store(path_);
    Transaction tx = store.Begin();
    tx.Exec("CREATE TABLE marks (n INTEGER NOT NULL, pad TEXT NOT NULL)");
    tx.Commit();
  }
  EXPECT_EXIT(
      {
        Store store(path_);
        for (int k = 0; k < kPackages; ++k)
          if (!store.RunPackage([&](Transaction& tx) {
                tx.Prepare("INSERT INTO marks VALUES (?1, ?2)").Bind(1, k).Bind(2, std::string(3000, 'x')).Run();
                tx.Commit();
              }))
            std::_Exit(1);
        raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  Store store(path_);
  Transaction tx = store.Begin();
  Statement rows = tx.Prepare("SELECT COUNT(*), MAX(n) FROM marks");
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.Int(0), kPackages);
  EXPECT_EQ(rows.Int(1), kPackages - 1);
}

}  // namespace
}  // namespace server::store
