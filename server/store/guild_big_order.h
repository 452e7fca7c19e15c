// The guild big order: the moment the cycles count from, each guild's state in its last cycle
// (the order, what its conditions still need, the points) and each member's state in the last
// cycle it took part in (points, milestones received, the offers drawn, whether they were
// claimed). A state of an earlier cycle is replaced when read for the current one. Functions
// work inside the caller's transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/store/transaction.h"
#include "server/wire/answer.h"

namespace server::store {

struct GuildBigOrder {
  std::int64_t cocId = 0;
  std::int64_t cycleId = 0;
  std::int64_t orderId = 0;
  wire::Json conditions = wire::Json::object();  // condition id (text) -> count still needed, in order
  std::int64_t points = 0;
  std::int64_t ordersDone = 0;
};

struct MemberBigOrder {
  std::int64_t userId = 0;
  std::int64_t cocId = 0;
  std::int64_t cycleId = 0;
  std::int64_t points = 0;
  wire::Json achievements = wire::Json::object();  // milestone position (text) -> 0 once received
  wire::Json tierOffers = wire::Json::object();    // tier id (text) -> {"0": offer id, ...}
  wire::Json rankOffers = wire::Json::object();    // rank (text) -> {"0": offer id, ...}
  bool offered = false;                            // the offers of this cycle were drawn
  bool claimed = false;                            // the tier and rank rewards were taken
};

void CreateBigOrderTables(Transaction& tx);

// The second the cycles count from; nothing when none was stored (the content's start holds).
std::optional<std::int64_t> LoadBigOrderEpoch(Transaction& tx);
void SaveBigOrderEpoch(Transaction& tx, std::int64_t epoch);

std::optional<GuildBigOrder> LoadGuildBigOrder(Transaction& tx, std::int64_t cocId);
void SaveGuildBigOrder(Transaction& tx, const GuildBigOrder& order);
// The guilds with a state of that cycle, most points first, then by id; at most `limit`.
std::vector<GuildBigOrder> RankGuildBigOrders(Transaction& tx, std::int64_t cycleId, std::int64_t limit);

std::optional<MemberBigOrder> LoadMemberBigOrder(Transaction& tx, std::int64_t userId);
void SaveMemberBigOrder(Transaction& tx, const MemberBigOrder& member);

}  // namespace server::store
