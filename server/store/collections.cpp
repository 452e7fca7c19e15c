/*
 * Keeps three per-player tables: collection items with progress and a done flag, fragment counts,
 * and handbook progress. Each has a list loader, a lookup of one entry that treats a missing row
 * as zero, and a save that inserts or overwrites. Saves store absolute values, so a caller that
 * adds to a count reads it first and writes the sum within the same transaction.
 */
#include "server/store/collections.h"

#include "server/store/statement.h"

namespace server::store {

void CreateCollectionTables(Transaction& tx) {
  // The pair of player and item is the primary key, which the ON CONFLICT clause of the save
  // relies on. The other two tables follow the same pattern.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS collection_records (user_id INTEGER NOT NULL, collection_id INTEGER NOT NULL, "
      "progress INTEGER NOT NULL DEFAULT 0, done INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (user_id, collection_id))");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS collection_debris (user_id INTEGER NOT NULL, debris_id TEXT NOT NULL, "
      "count INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (user_id, debris_id))");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS collection_handbooks (user_id INTEGER NOT NULL, collection_id INTEGER NOT NULL, "
      "progress INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (user_id, collection_id))");
}

// Sorting by rowid lists items in the order they were first saved. Later saves update the row in
// place and so do not move it.
std::vector<CollectionRecord> LoadCollections(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare(
      "SELECT collection_id, progress, done FROM collection_records WHERE user_id = ?1 ORDER BY rowid");
  stmt.Bind(1, userId);
  std::vector<CollectionRecord> out;
  while (stmt.Step()) out.push_back({stmt.Int(0), stmt.Int(1), stmt.Int(2) != 0});
  return out;
}

CollectionRecord LoadCollection(Transaction& tx, std::int64_t userId, std::int64_t collectionId) {
  Statement stmt =
      tx.Prepare("SELECT progress, done FROM collection_records WHERE user_id = ?1 AND collection_id = ?2");
  stmt.Bind(1, userId).Bind(2, collectionId);
  // A missing row gives a fresh record with the asked id, so a caller can change it and pass it
  // straight to SaveCollection.
  if (!stmt.Step()) return {collectionId, 0, false};
  return {collectionId, stmt.Int(0), stmt.Int(1) != 0};
}

// Replaces progress and done together with what the record holds; neither is merged with the
// stored row. Saving progress 3 over 5 leaves 3.
void SaveCollection(Transaction& tx, std::int64_t userId, const CollectionRecord& r) {
  tx.Prepare(
        "INSERT INTO collection_records (user_id, collection_id, progress, done) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (user_id, collection_id) DO UPDATE SET progress = ?3, done = ?4")
      .Bind(1, userId)
      .Bind(2, r.collectionId)
      .Bind(3, r.progress)
      .Bind(4, std::int64_t(r.done ? 1 : 0))
      .Run();
}

// A fragment whose count was set to 0 keeps its row and is still listed, with count 0.
std::vector<DebrisRecord> LoadDebris(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT debris_id, count FROM collection_debris WHERE user_id = ?1 ORDER BY rowid");
  stmt.Bind(1, userId);
  std::vector<DebrisRecord> out;
  while (stmt.Step()) out.push_back({stmt.Text(0), stmt.Int(1)});
  return out;
}

// Returns 0 both for a fragment without a row and for one stored as 0. The id is text, so leading
// zeros matter in the match.
std::int64_t DebrisCount(Transaction& tx, std::int64_t userId, const std::string& debrisId) {
  Statement stmt = tx.Prepare("SELECT count FROM collection_debris WHERE user_id = ?1 AND debris_id = ?2");
  stmt.Bind(1, userId).Bind(2, debrisId);
  return stmt.Step() ? stmt.Int(0) : 0;
}

// Sets the count rather than adding to it: to go from 4 to 6 the caller passes 6, not 2. No range
// is enforced here, so the caller must keep the count from going below zero.
void SetDebrisCount(Transaction& tx, std::int64_t userId, const std::string& debrisId, std::int64_t count) {
  tx.Prepare(
        "INSERT INTO collection_debris (user_id, debris_id, count) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (user_id, debris_id) DO UPDATE SET count = ?3")
      .Bind(1, userId)
      .Bind(2, debrisId)
      .Bind(3, count)
      .Run();
}

// As with the other lists, the order is that of each entry's first save.
std::vector<HandbookRecord> LoadHandbooks(Transaction& tx, std::int64_t userId) {
  Statement stmt =
      tx.Prepare("SELECT collection_id, progress FROM collection_handbooks WHERE user_id = ?1 ORDER BY rowid");
  stmt.Bind(1, userId);
  std::vector<HandbookRecord> out;
  while (stmt.Step()) out.push_back({stmt.Int(0), stmt.Int(1)});
  return out;
}

// The flower id is looked up in the collection_id column. This table is separate from
// collection_records, so the same number in both refers to independent progress.
std::int64_t HandbookProgress(Transaction& tx, std::int64_t userId, std::int64_t flowerId) {
  Statement stmt =
      tx.Prepare("SELECT progress FROM collection_handbooks WHERE user_id = ?1 AND collection_id = ?2");
  stmt.Bind(1, userId).Bind(2, flowerId);
  return stmt.Step() ? stmt.Int(0) : 0;
}

// Overwrites the stored progress, even with a lower value; a caller that wants it only to rise
// must compare with HandbookProgress first.
void SetHandbookProgress(Transaction& tx, std::int64_t userId, std::int64_t flowerId, std::int64_t progress) {
  tx.Prepare(
        "INSERT INTO collection_handbooks (user_id, collection_id, progress) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (user_id, collection_id) DO UPDATE SET progress = ?3")
      .Bind(1, userId)
      .Bind(2, flowerId)
      .Bind(3, progress)
      .Run();
}

}  // namespace server::store
