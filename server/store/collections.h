// A player's collections: one record per collection item (items handed in, done), fragment
// counts by fragment id, and handbook progress per flower. Functions work inside the caller's
// transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

void CreateCollectionTables(Transaction& tx);

struct CollectionRecord {
  std::int64_t collectionId = 0;
  std::int64_t progress = 0;
  bool done = false;
};
std::vector<CollectionRecord> LoadCollections(Transaction& tx, std::int64_t userId);
CollectionRecord LoadCollection(Transaction& tx, std::int64_t userId, std::int64_t collectionId);
void SaveCollection(Transaction& tx, std::int64_t userId, const CollectionRecord& record);

struct DebrisRecord {
  std::string debrisId;  // the fragment id, 8 digits
  std::int64_t count = 0;
};
std::vector<DebrisRecord> LoadDebris(Transaction& tx, std::int64_t userId);
std::int64_t DebrisCount(Transaction& tx, std::int64_t userId, const std::string& debrisId);
void SetDebrisCount(Transaction& tx, std::int64_t userId, const std::string& debrisId, std::int64_t count);

struct HandbookRecord {
  std::int64_t collectionId = 0;
  std::int64_t progress = 0;
};
std::vector<HandbookRecord> LoadHandbooks(Transaction& tx, std::int64_t userId);
std::int64_t HandbookProgress(Transaction& tx, std::int64_t userId, std::int64_t flowerId);
void SetHandbookProgress(Transaction& tx, std::int64_t userId, std::int64_t flowerId, std::int64_t progress);

}  // namespace server::store
