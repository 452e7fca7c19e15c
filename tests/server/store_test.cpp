// Store rules below the APIs: session expiry and replacement, a database of an older server,
// players and their items.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "engine/core/temp_dir.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/sessions.h"
#include "server/store/store.h"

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

}  // namespace
}  // namespace server::store
