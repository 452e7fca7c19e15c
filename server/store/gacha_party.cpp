/*
 * Keeps JSON records per player and activity in two tables, with one pair of helpers doing the
 * reading and writing for both. The draw and party functions choose the table and hand over to
 * RecordOf or SaveRecordOf. A parties row also carries a joins number with its own reader and
 * writer, and either half of the row can be written first. CreateGachaPartyTables has to run
 * before the rest.
 */
#include "server/store/gacha_party.h"

#include <nlohmann/json.hpp>

#include "server/store/statement.h"

namespace server::store {
namespace {

// The table name is joined into the SQL because SQLite cannot bind an identifier; the callers here
// pass fixed names. A missing row and a text that is not a JSON object both give nullopt, since
// parse is told not to throw.
std::optional<wire::Json> RecordOf(Transaction& tx, const char* table, std::int64_t userId, std::int64_t activityId) {
  Statement stmt = tx.Prepare(std::string("SELECT record FROM ") + table + " WHERE user_id = ?1 AND activity_id = ?2");
  stmt.Bind(1, userId).Bind(2, activityId);
  if (!stmt.Step()) return std::nullopt;
  auto parsed = wire::Json::parse(stmt.Text(0), nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  return parsed;
}

void SaveRecordOf(Transaction& tx, const char* table, std::int64_t userId, std::int64_t activityId,
                  const wire::Json& record) {
  // On conflict only record changes, so saving a party leaves its joins number as it was.
  tx.Prepare(std::string("INSERT INTO ") + table +
             " (user_id, activity_id, record) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (user_id, activity_id) DO UPDATE SET record = ?3")
      .Bind(1, userId)
      .Bind(2, activityId)
      .Bind(3, record.dump())
      .Run();
}

}  // namespace

void CreateGachaPartyTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS gacha_draws (user_id INTEGER NOT NULL, activity_id INTEGER NOT NULL, "
      "record TEXT NOT NULL, PRIMARY KEY (user_id, activity_id))");
  // Each default lets one writer insert the row without the other's column: SaveParty names no
  // joins, SavePartyJoins names no record.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS parties (user_id INTEGER NOT NULL, activity_id INTEGER NOT NULL, "
      "record TEXT NOT NULL DEFAULT '', joins INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (user_id, activity_id))");
}

std::optional<wire::Json> LoadDraw(Transaction& tx, std::int64_t userId, std::int64_t activityId) {
  return RecordOf(tx, "gacha_draws", userId, activityId);
}

void SaveDraw(Transaction& tx, std::int64_t userId, std::int64_t activityId, const wire::Json& record) {
  SaveRecordOf(tx, "gacha_draws", userId, activityId, record);
}

std::vector<wire::Json> LoadDraws(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT record FROM gacha_draws WHERE user_id = ?1 ORDER BY activity_id");
  stmt.Bind(1, userId);
  std::vector<wire::Json> out;
  while (stmt.Step()) {
    auto parsed = wire::Json::parse(stmt.Text(0), nullptr, false);
    // A row that does not parse to an object is skipped, so the list can be shorter than the
    // number of rows.
    if (parsed.is_object()) out.push_back(std::move(parsed));
  }
  return out;
}

std::optional<wire::Json> LoadParty(Transaction& tx, std::int64_t userId, std::int64_t activityId) {
  return RecordOf(tx, "parties", userId, activityId);
}

void SaveParty(Transaction& tx, std::int64_t userId, std::int64_t activityId, const wire::Json& record) {
  SaveRecordOf(tx, "parties", userId, activityId, record);
}

std::int64_t PartyJoins(Transaction& tx, std::int64_t userId, std::int64_t activityId) {
  Statement stmt = tx.Prepare("SELECT joins FROM parties WHERE user_id = ?1 AND activity_id = ?2");
  stmt.Bind(1, userId).Bind(2, activityId);
  return stmt.Step() ? stmt.Int(0) : 0;
}

// Stores the new total, not an increment: to go from 2 joins to 3 the caller passes 3. The record
// column is left alone.
void SavePartyJoins(Transaction& tx, std::int64_t userId, std::int64_t activityId, std::int64_t joins) {
  tx.Prepare(
        "INSERT INTO parties (user_id, activity_id, joins) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (user_id, activity_id) DO UPDATE SET joins = ?3")
      .Bind(1, userId)
      .Bind(2, activityId)
      .Bind(3, joins)
      .Run();
}

}  // namespace server::store
