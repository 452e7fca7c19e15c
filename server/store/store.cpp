#include "server/store/store.h"

#include <sqlite3.h>

#include "server/store/farm.h"
#include "server/store/orders.h"
#include "server/store/goods.h"
#include "server/store/missions.h"
#include "server/store/profile.h"
#include "server/store/production.h"
#include "server/store/sessions.h"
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
  //    "info": [{"infoType": 2, "info": "4"}]}                   over the starting entries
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
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS statistics_log (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, "
      "gmt INTEGER NOT NULL, act TEXT NOT NULL, tid TEXT NOT NULL, item TEXT NOT NULL, value TEXT NOT NULL)");
  CreateTownTables(tx);
  CreateFarmTables(tx);
  CreateProductionTables(tx);
  CreateOrderTables(tx);
  CreateGoodsTables(tx);
  CreateProfileTables(tx);
  CreateMissionTables(tx);
}

}  // namespace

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
    CreateTables(tx);
    tx.Commit();
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

Store::~Store() { sqlite3_close(db_); }

Transaction Store::Begin() { return Transaction(db_, std::unique_lock(mutex_)); }

std::string Store::CreateSession(std::int64_t userId, std::int64_t expiresAt) {
  std::string token = NewToken();
  Transaction tx = Begin();
  AddSession(tx, token, userId, expiresAt);
  tx.Commit();
  return token;
}

}  // namespace server::store
