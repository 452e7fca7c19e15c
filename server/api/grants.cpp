/*
 * Adds gains to a player's purse or stock. Grant does the work: GrantEntity parses an entity id
 * and hands over to it, and ClimbLevels sends level rewards through GrantEntity. An empty result
 * means no refusal, while a Message is the refusal to pass on. Purse changes touch only the player
 * object, whereas item counts are written through the transaction at once.
 */
#include "server/api/grants.h"
#include "server/api/missions.h"

#include <algorithm>
#include <limits>

#include "server/api/params.h"
#include "server/store/player_items.h"
#include "server/store/town.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// Ceiling for a single gain, for each purse and for the count of one item.
constexpr std::int64_t kGrantsMaxAmount = std::numeric_limits<std::int32_t>::max();

Message TooMuch() { return AmountTooLarge(); }

}  // namespace

std::optional<DepotRoom> DepotOf(store::Transaction& tx, const GameContent& content, std::int64_t userId,
                                 std::int64_t itemDefId) {
  const ItemDef* def = content.Item(itemDefId);
  if (!def || def->warehouseId == 0) return std::nullopt;
  // The first depot level of the item's kind, in table order, that stands in the town.
  const auto things = store::LoadBuildings(tx, userId);
  // The order of the depot table decides, not that of the buildings: the first row of the right
  // kind with a standing building sets the limit, and later rows are not looked at.
  std::optional<DepotRoom> room;
  for (const DepotRow& row : content.map().depots()) {
    if (row.warehouseId != def->warehouseId) continue;
    for (const store::PlacedBuilding& b : things)
      if (b.buildingDefId == row.buildingDefId) {
        room = DepotRoom{row.buildingDefId, 0, content.map().DepotLimit(row.buildingDefId)};
        break;
      }
    if (room) break;
  }
  if (!room) return std::nullopt;
  // All items of the same warehouse share the room, so 30 of one and 20 of another fill it to 50.
  for (const store::OwnedItem& item : store::LoadItems(tx, userId)) {
    const ItemDef* held = content.Item(item.itemDefId);
    if (held && held->warehouseId == def->warehouseId && item.count > 0) room->fill += item.count;
  }
  return room;
}

std::optional<Message> Grant(Context& c, const GameContent& content, store::Player& player, const Cost& gain,
                             DepotRule rule) {
  // Zero and negative amounts succeed without any change, so this cannot be used to take something
  // away.
  if (gain.amount <= 0) return std::nullopt;
  if (gain.amount > kGrantsMaxAmount) return TooMuch();
  if (gain.kind == Cost::kCoins || gain.kind == Cost::kDiamonds) {
    // Coins are held in token and diamonds in money.
    std::int64_t& purse = gain.kind == Cost::kCoins ? player.token : player.money;
    if (purse + gain.amount > kGrantsMaxAmount) return TooMuch();
    purse += gain.amount;
    if (gain.kind == Cost::kCoins) CountCondition(c, content, kObtainGoldCount, 0, gain.amount);
    return std::nullopt;
  }
  const ItemDef* def = content.Item(gain.itemDefId);
  auto held = store::FindItem(c.tx(), player.userId, gain.itemDefId);
  // An item missing from the content is still accepted if the player already has a row for it; its
  // type then comes from that row.
  if (!def && !held) return Message::Fail(codes::kUnknownItem, "no item " + std::to_string(gain.itemDefId));
  const std::int64_t owned = gain.amount + (held ? held->count : 0);
  if (owned > kGrantsMaxAmount) return TooMuch();
  // Only the fill before the gain is compared: with a limit of 50, a fill of 49 accepts a gain of
  // 10 and ends at 59, while a fill of 50 is refused.
  if (rule == DepotRule::kFullRefuses)
    if (auto room = DepotOf(c.tx(), content, player.userId, gain.itemDefId); room && room->fill >= room->limit)
      return Message::Fail(codes::kDepotFull, "the depot of item " + std::to_string(gain.itemDefId) + " is full");
  // Takes the new total, not the increase.
  store::SetItemCount(c.tx(), player.userId, gain.itemDefId, def ? def->type : held->type, owned, c.gmt());
  return std::nullopt;
}

std::optional<Message> ClimbLevels(Context& c, const GameContent& content, store::Player& player) {
  const std::int64_t reached = content.buildings().LevelFor(player.level, player.exp);
  // Going from level 3 to 5 grants the rewards of 4 and 5. A refusal returns before player.level
  // changes, though earlier rewards may already be applied.
  for (std::int64_t level = player.level + 1; level <= reached; ++level)
    for (const auto& [entity, amount] : content.buildings().LevelRewards(level))
      if (auto refusal = GrantEntity(c, content, player, entity, amount, DepotRule::kPastLimit)) return refusal;
  // Must run before the assignment below, since the difference needs the old level.
  CountCondition(c, content, kPlayLevel, 0, reached - player.level);
  player.level = std::max(player.level, reached);
  return std::nullopt;
}

std::optional<Message> GrantEntity(Context& c, const GameContent& content, store::Player& player,
                                   const std::string& entity, std::int64_t amount, DepotRule rule) {
  auto gain = ParseCost(entity, amount);
  // An entity that does not parse is skipped, which the caller cannot tell from a successful
  // grant.
  if (!gain) return std::nullopt;
  return Grant(c, content, player, *gain, rule);
}

}  // namespace server
