// A player's production: the records of the workshops and the flower workbench (one per
// product made and not yet harvested, with the products the server rolled), the slots bought
// per producer, the arrangements made so far, and the mine's waiting drops. Functions work
// inside the caller's transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct ProduceRecord {
  std::int64_t prodId = 0;
  std::int64_t userId = 0;
  std::int64_t decorId = 0;
  int kind = 0;            // 1 workshop, 2 flower workbench
  std::int64_t recipeId = 0;
  std::int64_t startTime = 0, endTime = 0;
  std::string products;    // JSON object: entity id -> amount
  std::int64_t exp = 0;
  std::string parts;       // the arrangement's part list as sent ("[1,2]"); "" for workshops
};

void CreateProductionTables(Transaction& tx);

// The user's records, by prodId (the order they were made); decorId 0: every producer's.
std::vector<ProduceRecord> LoadProduce(Transaction& tx, std::int64_t userId, std::int64_t decorId = 0);
// Inserts the record (its prodId is ignored) and returns the new prodId.
std::int64_t InsertProduce(Transaction& tx, const ProduceRecord& r);
void SetProduceEnd(Transaction& tx, std::int64_t prodId, std::int64_t endTime);
void DeleteProduce(Transaction& tx, std::int64_t prodId);
// Every record and bought slot of one producer: it leaves the town when sold or stored.
void DeleteProducer(Transaction& tx, std::int64_t userId, std::int64_t decorId);

// Slots bought for a producer (0 when none).
std::int64_t BoughtSlots(Transaction& tx, std::int64_t userId, std::int64_t decorId);
void SetBoughtSlots(Transaction& tx, std::int64_t userId, std::int64_t decorId, std::int64_t count);

struct ArrangementCount {
  std::int64_t arrangementId = 0;
  std::int64_t count = 0;
};
std::vector<ArrangementCount> LoadArrangementCounts(Transaction& tx, std::int64_t userId);
void AddArrangementCount(Transaction& tx, std::int64_t userId, std::int64_t arrangementId);

struct MineState {
  std::int64_t toolId = -1;  // the tool whose drops wait; -1 when none
  std::string drops;         // JSON object: entity id -> units
  std::int64_t expPerUnit = 0;
};
std::optional<MineState> LoadMine(Transaction& tx, std::int64_t userId);
void SaveMine(Transaction& tx, std::int64_t userId, const MineState& state);

}  // namespace server::store
