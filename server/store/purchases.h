// The store's records of a player: the vendor orders granted (one row per vendor order id, so an
// order is granted once, however often its notice comes), the activity records "game.init"
// lists under "activityList" (recharge-reward totals and claimed tiers, the level pack offer),
// and the value packs bought with their next mail. Records are kept as the JSON the client reads.
// Functions work inside the caller's transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/transaction.h"
#include "server/wire/answer.h"

namespace server::store {

void CreatePurchaseTables(Transaction& tx);

struct VendorOrder {
  std::string orderId;
  std::int64_t userId = 0;
  std::string productId;
  std::string amount;
  std::int64_t grantedAt = 0;
};
std::optional<VendorOrder> FindVendorOrder(Transaction& tx, const std::string& orderId);
void AddVendorOrder(Transaction& tx, const VendorOrder& order);

// Activity id -> record.
std::vector<std::pair<std::int64_t, wire::Json>> LoadActivityRecords(Transaction& tx, std::int64_t userId);
std::optional<wire::Json> LoadActivityRecord(Transaction& tx, std::int64_t userId, std::int64_t activityId);
void SaveActivityRecord(Transaction& tx, std::int64_t userId, std::int64_t activityId, const wire::Json& record);

struct ValuePackRecord {
  std::int64_t userId = 0;
  std::string valuePackId;
  std::int64_t expireTime = 0;
  std::int64_t lastTime = 0;   // the last gift mail (the purchase at first)
  std::int64_t nextMail = 0;   // when the next gift mail is due
};
std::vector<ValuePackRecord> LoadValuePacks(Transaction& tx, std::int64_t userId);
void SaveValuePack(Transaction& tx, const ValuePackRecord& pack);

}  // namespace server::store
