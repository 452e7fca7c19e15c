/*
 * Turns reward maps into changes to a player and keeps two kinds of stored JSON: friendship
 * records and per-day counts. GrantAll tries ParseCost on each key first and falls back to
 * OtherModule, which routes experience to the player object and friendship points to
 * AddFriendship. The player is changed in memory and left for the caller to save, while friendship
 * records are written to the transaction at once. The day counts have no reset step: an entry from
 * another server day simply reads as empty.
 */
#include "server/api/order_grants.h"

#include <algorithm>
#include <limits>

#include "server/api/params.h"
#include "server/api/missions.h"
#include "server/store/orders.h"
#include "server/store/player_items.h"

namespace server {
namespace {

// Sums are made in 64 bits and compared with this 32-bit limit, so two amounts within it can be
// added without wrapping.
constexpr std::int64_t kOrderGrantsMaxAmount = std::numeric_limits<std::int32_t>::max();
constexpr int kExpModule = 14, kFriendshipModule = 15;
// SpecialRow::levelRewards has room for exactly these five levels.
constexpr std::int64_t kMaxFriendshipLevel = 5;

Message OrderGrantsTooMuch() { return AmountTooLarge(); }

// The module and item of an entity id whose module ParseCost does not read; nothing otherwise.
std::optional<std::pair<int, std::int64_t>> OtherModule(const std::string& id) {
  // At least 11 digits leaves one or more in front of the last ten, which hold a two-digit module
  // and an eight-digit item: "11400000025" gives module 14 and item 25. The digit check also keeps
  // stoi and stoll from throwing.
  if (id.size() < 11 || id.size() > 16 || !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::pair{std::stoi(id.substr(id.size() - 10, 2)), std::stoll(id.substr(id.size() - 8))};
}

std::optional<Message> AddFriendship(Context& c, const GameContent& content, std::int64_t friendshipId,
                                     std::int64_t points) {
  const SpecialRow* row = content.orders().Special(int(friendshipId));
  // Points for an id without a special row are dropped without refusing the other rewards.
  if (!row) return std::nullopt;
  Json record = LoadFriendship(c.tx(), c.userId(), row->friendshipId);
  std::int64_t exp = record["friendshipExp"].get<std::int64_t>() + points;
  if (exp > kOrderGrantsMaxAmount) return OrderGrantsTooMuch();
  // Points are cumulative and not spent by a level: with thresholds 10, 25 and 60, a record at
  // level 0 reaching 30 points ends at level 2. At level 5 the points still grow.
  std::int64_t level = record["friendshipLevel"].get<std::int64_t>();
  // As the client's mirror raises it: a level without a threshold is passed at once.
  while (level < kMaxFriendshipLevel && exp >= row->Threshold(level + 1)) ++level;
  record["friendshipExp"] = exp;
  record["friendshipLevel"] = level;
  SaveFriendship(c.tx(), c.userId(), record);
  return std::nullopt;
}

}  // namespace

std::int64_t IntOf(const Json& record, const char* name) {
  auto it = record.find(name);
  return it != record.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// A refusal stops at the entry that caused it, with earlier entries already granted. The caller
// has to hand it on as the request's failure, so that RunRequest rolls the savepoint back, and
// must not save the player.
std::optional<Message> GrantAll(Context& c, const GameContent& content, store::Player& player, const Json& rewards,
                                std::int64_t factor, DepotRule rule) {
  if (!rewards.is_object()) return std::nullopt;
  for (auto it = rewards.begin(); it != rewards.end(); ++it) {
    if (!it->is_number_integer()) continue;
    std::int64_t amount = it->get<std::int64_t>() * factor;
    // Zero and negative products are skipped, so a reward entry cannot take anything away.
    if (amount <= 0) continue;
    if (amount > kOrderGrantsMaxAmount) return OrderGrantsTooMuch();
    if (auto cost = ParseCost(it.key(), amount)) {
      if (auto refusal = Grant(c, content, player, *cost, rule)) return refusal;
      continue;
    }
    auto other = OtherModule(it.key());
    if (!other) continue;
    if (other->first == kExpModule) {
      if (player.exp + amount > kOrderGrantsMaxAmount) return OrderGrantsTooMuch();
      player.exp += amount;
      CountCondition(c, content, kObtainExpCount, 0, amount);
      if (auto refusal = ClimbLevels(c, content, player)) return refusal;
    } else if (other->first == kFriendshipModule) {
      if (auto refusal = AddFriendship(c, content, other->second, amount)) return refusal;
    }
  }
  return std::nullopt;
}

std::vector<Cost> GoodsOf(const Json& goods) {
  std::vector<Cost> out;
  if (!goods.is_object()) return out;
  for (auto it = goods.begin(); it != goods.end(); ++it)
    if (it->is_number_integer())
      if (auto cost = ParseCost(it.key(), it->get<std::int64_t>())) out.push_back(*cost);
  return out;
}

Json LoadFriendship(store::Transaction& tx, std::int64_t userId, int friendshipId) {
  if (auto text = store::FindOrderRecord(tx, userId, store::OrderKind::kFriendship, friendshipId)) {
    // With exceptions off, unreadable text parses to a discarded value, which is no object, so the
    // fresh record below is returned instead.
    Json record = Json::parse(*text, nullptr, false);
    if (record.is_object()) return record;
  }
  return Json{{"userId", userId},
              {"friendshipId", friendshipId},
              {"friendshipExp", 0},
              {"friendshipLevel", 0},
              {"rewardRecord", Json::object()}};
}

void SaveFriendship(store::Transaction& tx, std::int64_t userId, const Json& record) {
  // The row's key comes from the record itself, so "friendshipId" must be present: operator[] on a
  // const Json does not add a missing key.
  store::SaveOrderRecord(tx, userId, store::OrderKind::kFriendship, record["friendshipId"].get<std::int64_t>(),
                         record.dump());
}

Json DayCounts(store::Transaction& tx, const store::Player& player, std::int64_t infoType, std::int64_t now) {
  return DayCounts(store::LoadInfoRange(tx, player.userId, infoType, infoType), player, infoType, now);
}

Json DayCounts(const std::vector<store::InfoEntry>& info, const store::Player& player, std::int64_t infoType,
               std::int64_t now) {
  for (const store::InfoEntry& e : info) {
    // A list loaded by the caller may hold other types too; the first entry of the wanted type
    // decides.
    if (e.infoType != infoType) continue;
    if (ServerDay(player, e.time) != ServerDay(player, now)) return Json::object();
    return wire::ParseObject(e.info);
  }
  return Json::object();
}

std::int64_t DayCount(store::Transaction& tx, const store::Player& player, std::int64_t infoType, int orderType,
                      std::int64_t now) {
  Json counts = DayCounts(tx, player, infoType, now);
  auto it = counts.find(std::to_string(orderType));
  return it != counts.end() && it->is_number_integer() ? std::max<std::int64_t>(it->get<std::int64_t>(), 0) : 0;
}

// Writes an absolute value, not an increment, and keeps today's counts of the other order types.
// If yesterday's entry was {"1":3,"2":1}, setting type 2 to 1 today stores {"2":1}.
void SetDayCount(store::Transaction& tx, const store::Player& player, std::int64_t infoType, int orderType,
                 std::int64_t value, std::int64_t now) {
  Json counts = DayCounts(tx, player, infoType, now);
  counts[std::to_string(orderType)] = value;
  store::SetInfo(tx, player.userId, {infoType, counts.dump(), now});
}

}  // namespace server
