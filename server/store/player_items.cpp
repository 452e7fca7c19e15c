/*
 * Reads and writes three per-player tables: owned items, typed info entries and a statistics log.
 * Items and info entries are upserted, so a player has one row per item definition or info type,
 * while the log grows by a row per call and is trimmed at once. The Load and Find functions turn
 * rows into structs by column position, so each SELECT list and the reader behind it must stay in
 * the same order.
 */
#include "server/store/player_items.h"

#include <algorithm>
#include <utility>

#include "server/store/statement.h"

namespace server::store {
namespace {

// Takes the columns by position in the order of kItemColumns, which is also the member order of
// OwnedItem.
OwnedItem ReadItem(const Statement& stmt) {
  return OwnedItem{stmt.Int(0), stmt.Int(1), stmt.Int(2), stmt.Int(3), stmt.Int(4), stmt.Int(5)};
}

// Ends in a space because callers append their WHERE clause directly to it.
constexpr const char* kItemColumns = "SELECT item_id, item_def_id, type, count, expire_time, update_time FROM player_items ";

// The rows of a statement selecting info_type, info, time.
std::vector<InfoEntry> ReadInfo(Statement& stmt) {
  std::vector<InfoEntry> entries;
  while (stmt.Step()) entries.push_back(InfoEntry{stmt.Int(0), stmt.Text(1), stmt.Int(2)});
  return entries;
}

}  // namespace

std::vector<OwnedItem> LoadItems(Transaction& tx, std::int64_t userId) {
  // In the order of the item index, sorted here: SQLite would sort them in a temporary tree.
  Statement stmt = tx.Prepare(std::string(kItemColumns) + "WHERE user_id = ?1");
  stmt.Bind(1, userId);
  std::vector<OwnedItem> items;
  while (stmt.Step()) items.push_back(ReadItem(stmt));
  // SetItemCount never changes the item_id of an existing row, so an item keeps its place here
  // when its count changes.
  std::sort(items.begin(), items.end(), [](const OwnedItem& a, const OwnedItem& b) { return a.itemId < b.itemId; });
  return items;
}

std::optional<OwnedItem> FindItem(Transaction& tx, std::int64_t userId, std::int64_t itemDefId) {
  Statement stmt = tx.Prepare(std::string(kItemColumns) + "WHERE user_id = ?1 AND item_def_id = ?2");
  stmt.Bind(1, userId).Bind(2, itemDefId);
  if (!stmt.Step()) return std::nullopt;
  return ReadItem(stmt);
}

void SetItemCount(Transaction& tx, std::int64_t userId, std::int64_t itemDefId, std::int64_t type, std::int64_t count,
                  std::int64_t now) {
  // Type, count and update time are overwritten on a conflict, the count as an absolute value and
  // not as a sum. The expire time is set to 0 for a new row only; an update leaves the stored one.
  tx.Prepare(
        "INSERT INTO player_items (user_id, item_def_id, type, count, expire_time, update_time) "
        "VALUES (?1, ?2, ?3, ?4, 0, ?5) "
        "ON CONFLICT (user_id, item_def_id) DO UPDATE SET type = ?3, count = ?4, update_time = ?5")
      .Bind(1, userId)
      .Bind(2, itemDefId)
      .Bind(3, type)
      .Bind(4, count)
      .Bind(5, now)
      .Run();
}

std::vector<InfoEntry> LoadInfo(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT info_type, info, time FROM player_info WHERE user_id = ?1 ORDER BY info_type");
  stmt.Bind(1, userId);
  return ReadInfo(stmt);
}

// Both ends are included, and a firstType above lastType gives an empty list.
std::vector<InfoEntry> LoadInfoRange(Transaction& tx, std::int64_t userId, std::int64_t firstType,
                                     std::int64_t lastType) {
  Statement stmt = tx.Prepare(
      "SELECT info_type, info, time FROM player_info WHERE user_id = ?1 AND info_type BETWEEN ?2 AND ?3 "
      "ORDER BY info_type");
  stmt.Bind(1, userId).Bind(2, firstType).Bind(3, lastType);
  return ReadInfo(stmt);
}

std::optional<InfoEntry> FindInfo(Transaction& tx, std::int64_t userId, std::int64_t infoType) {
  // A range of one type holds at most one row, as the user and type pair is unique.
  std::vector<InfoEntry> entries = LoadInfoRange(tx, userId, infoType, infoType);
  if (entries.empty()) return std::nullopt;
  return std::move(entries.front());
}

void SetInfo(Transaction& tx, std::int64_t userId, const InfoEntry& entry) {
  tx.Prepare(
        "INSERT INTO player_info (user_id, info_type, info, time) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (user_id, info_type) DO UPDATE SET info = ?3, time = ?4")
      .Bind(1, userId)
      .Bind(2, entry.infoType)
      .Bind(3, entry.info)
      .Bind(4, entry.time)
      .Run();
}

void AddLog(Transaction& tx, std::int64_t userId, std::int64_t gmt, const LogEntry& entry) {
  tx.Prepare("INSERT INTO statistics_log (user_id, gmt, act, tid, item, value) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .Bind(1, userId)
      .Bind(2, gmt)
      .Bind(3, entry.act)
      .Bind(4, entry.tid)
      .Bind(5, entry.item)
      .Bind(6, entry.value)
      .Run();
  // Runs after the insert, so the new row counts too. The inner SELECT skips the player's 500
  // newest rows and takes the next id: with ids 1 to 501 it finds 1, and that row goes. With 500
  // rows or fewer it finds nothing, the comparison is with NULL, and no row is deleted.
  tx.Prepare(
        "DELETE FROM statistics_log WHERE user_id = ?1 AND id <= (SELECT id FROM statistics_log WHERE user_id = ?1 "
        "ORDER BY id DESC LIMIT 1 OFFSET ?2)")
      .Bind(1, userId)
      .Bind(2, kLogRowsPerPlayer)
      .Run();
}

}  // namespace server::store
