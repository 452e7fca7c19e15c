// What the order board, the special buildings and the trains share: the dice that picks orders
// and rolls extra drops, granting a map of rewards, taking a map of goods, the server day and the
// friendship records of the special buildings.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "server/api/info_entries.h"
#include "server/api/api.h"
#include "server/api/game_content.h"
#include "server/api/grants.h"
#include "server/api/server_day.h"
#include "server/store/player_items.h"
#include "server/store/players.h"

namespace server {

// How far the client's clock may be from the server's when it prices the seconds left of a
// speed-up. A cooldown's end and a reward (the truck's, a train's) go by the server's clock alone.
inline constexpr std::int64_t kOrderClockSkew = 5;

class OrderDice {
 public:
  explicit OrderDice(std::uint64_t seed) : engine_(seed ? seed : std::random_device{}()) {}
  // From lo to hi, both included.
  std::int64_t Int(std::int64_t lo, std::int64_t hi) {
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(engine_);
  }

 private:
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

// The integer member `name` of a stored record; 0 when it is absent or no integer.
std::int64_t IntOf(const Json& record, const char* name);


// Grants every entry of the map (entity id -> amount), each amount times `factor`: coins,
// diamonds and items through the depot check of `rule` (grants.h), experience (raising the level
// by the level table) and friendship points (raising the friendship level by its row). The
// player is saved by the caller. Something when a depot is full or a count would overflow.
std::optional<Message> GrantAll(Context& c, const GameContent& content, store::Player& player, const Json& rewards,
                                std::int64_t factor = 1, DepotRule rule = DepotRule::kFullRefuses);

// The goods of a map (entity id -> amount) as costs; entries that name no coins, diamonds or
// item are left out.
std::vector<Cost> GoodsOf(const Json& goods);

// The friendship record of a special row (a new one at level 0 when none is stored).
Json LoadFriendship(store::Transaction& tx, std::int64_t userId, int friendshipId);
void SaveFriendship(store::Transaction& tx, std::int64_t userId, const Json& record);

// Today's counts by order type of a user-info entry ("12" served orders, "113" paid resets): a
// JSON object, empty when the entry was last written on an earlier server day.
inline constexpr std::int64_t kServedTodayInfo = info::kServedToday, kResetsTodayInfo = info::kResetsToday,
                              kFirstDeliveryInfo = info::kFirstDelivery;
Json DayCounts(store::Transaction& tx, const store::Player& player, std::int64_t infoType, std::int64_t now);
// The same, from the player's info entries already loaded.
Json DayCounts(const std::vector<store::InfoEntry>& info, const store::Player& player, std::int64_t infoType,
               std::int64_t now);
std::int64_t DayCount(store::Transaction& tx, const store::Player& player, std::int64_t infoType, int orderType,
                      std::int64_t now);
void SetDayCount(store::Transaction& tx, const store::Player& player, std::int64_t infoType, int orderType,
                 std::int64_t value, std::int64_t now);

}  // namespace server
