// Players' market stalls: one record per stall owner (slots bought with diamonds, advertising
// times, trade experience and level) and one record per occupied slot (goods, count, total
// price, and once sold the buyer and the clearing end); the robot friend's random shop of each
// player. Functions work inside the caller's transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct Stall {
  std::int64_t userId = 0;
  std::int64_t unlockNum = 0;  // slots bought with diamonds
  std::int64_t advertise = 0;
  std::int64_t beginAd = 0;
  std::int64_t nextCD = 0;
  std::int64_t shopExp = 0;
  std::int64_t shopLevel = 0;
  std::int64_t onShelfTime = 0;  // the last listing's second
};

struct StallSlot {
  std::int64_t userId = 0;
  std::int64_t slot = 0;   // from 1
  std::int64_t state = 0;  // 0 on sale, 1 sold
  std::int64_t itemDefId = 0;
  std::int64_t count = 0;
  std::int64_t price = 0;  // of all units
  std::int64_t bUid = 0, lvl = 0, bHead = 0;
  std::string bName;
  std::int64_t cd = 0;     // end of the clearing once sold
};

struct RandomShop {
  std::int64_t userId = 0;
  std::string itemIdList;  // JSON object: lucky goods id text -> 1 once bought
  std::int64_t lastTime = 0;
};

void CreateMarketTables(Transaction& tx);

std::optional<Stall> FindStall(Transaction& tx, std::int64_t userId);
void SaveStall(Transaction& tx, const Stall& stall);
// In slot order.
std::vector<StallSlot> LoadSlots(Transaction& tx, std::int64_t userId);
std::optional<StallSlot> FindSlot(Transaction& tx, std::int64_t userId, std::int64_t slot);
void SaveSlot(Transaction& tx, const StallSlot& slot);
void DeleteSlot(Transaction& tx, std::int64_t userId, std::int64_t slot);
// Owners other than `except` with at least one slot on sale, the latest listing first.
std::vector<std::int64_t> StallsOnSale(Transaction& tx, std::int64_t except, std::int64_t limit);

std::optional<RandomShop> FindRandomShop(Transaction& tx, std::int64_t userId);
void SaveRandomShop(Transaction& tx, const RandomShop& shop);

}  // namespace server::store
