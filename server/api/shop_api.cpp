// "item.buy" [user id, item id, count]: buys units of a store item at the store's price. Each
// unit costs ceil(discount x (priceBase + bought x priceRiseRate)) in single precision, where
// bought counts the units this player bought before (the purchase log, which then grows) and
// the discount applies while discountStart <= server second <= discountEnd; the price is paid
// in the row's currency (coins, diamonds or an item). The player must reach the row's level, and
// a collection piece must be in the player's collection. The units are added whatever the
// depot holds, as the client adds them. Answers what was applied. A refusal changes nothing.
#include <cmath>
#include <limits>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/grants.h"
#include "server/api/params.h"
#include "server/api/store_purchase.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/town.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::int64_t kShopMaxAmount = std::numeric_limits<std::int32_t>::max();
// One purchase buys at most this many units: each unit is priced on its own.
constexpr std::int64_t kMaxUnits = 9999;

}  // namespace

std::optional<std::int64_t> StoreUnitPrice(const StoreRow& row, std::int64_t bought, std::int64_t now) {
  bool window = row.discountStart && row.discountEnd && *row.discountStart <= now && now <= *row.discountEnd;
  float factor = window ? static_cast<float>(row.discount) : 1.0f;
  std::int64_t base = row.priceBase + bought * row.priceRiseRate;
  if (base > kShopMaxAmount) return std::nullopt;
  float price = std::ceil(factor * static_cast<float>(base));
  if (!(price <= float(kShopMaxAmount))) return std::nullopt;
  return std::int64_t(price);
}

Message BuyFromStore(Context& c, const GameContent& content, std::int64_t itemDefId, std::int64_t units) {
  if (units <= 0 || units > kMaxUnits) return BadParameter("the count is not from 1 to 9999");
  const ItemDef* def = content.Item(itemDefId);
  if (!def) return Message::Fail(codes::kUnknownItem, "no item " + std::to_string(itemDefId));
  const StoreRow* row = content.map().Store(int(itemDefId));
  if (!row) return Message::Fail(codes::kNotForSale, "item " + std::to_string(itemDefId) + " is not in the store");
  store::Transaction& tx = c.tx();
  auto player = store::LoadPlayer(tx, c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  if (auto refusal = CheckUnlocked(c, *def, *player, row->level)) return *refusal;
  std::int64_t bought = store::BoughtCount(tx, c.userId(), itemDefId);
  std::int64_t total = 0;
  for (std::int64_t k = 0; k < units; ++k) {
    auto unit = StoreUnitPrice(*row, bought + k, c.gmt());
    if (!unit || total + *unit > kShopMaxAmount) return BadParameter("the price would exceed what a count can hold");
    total += *unit;
  }
  Cost cost{row->money, row->moneyItemDefId, total};
  if (int code = CheckFunds(tx, *player, {cost})) return Message::Fail(code, "the price is more than is held");
  Charge(tx, content, *player, {cost}, c.gmt());
  // After the charge: an item may be paid with itself. The client adds a bought unit whatever
  // its depot holds.
  if (auto refusal = Grant(c, content, *player, {Cost::kItem, itemDefId, units}, DepotRule::kPastLimit)) return *refusal;
  const std::int64_t owned = store::FindItem(tx, c.userId(), itemDefId)->count;
  store::SetBoughtCount(tx, c.userId(), itemDefId, bought + units);
  c.notes()[BoughtNote(itemDefId)] += units;
  return Message::Ok(Json{{"itemDefId", itemDefId}, {"count", units}, {"cost", total}, {"itemCount", owned},
                          {"boughtCount", bought + units}});
}

std::string BoughtNote(std::int64_t itemDefId) { return "bought " + std::to_string(itemDefId); }

std::optional<Message> CheckUnlocked(Context& c, const ItemDef& item, const store::Player& player, std::int64_t level) {
  if (player.level < level) return Message::Fail(codes::kLevelTooLow, "the level is too low");
  if (item.isCollection && !IsCollected(c, item.itemDefId))
    return Message::Fail(codes::kNotCollected, "the collection has not registered item " + std::to_string(item.itemDefId));
  return std::nullopt;
}

namespace {

Message Buy(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = IntParam(c, 1);
  auto count = IntParam(c, 2);
  if (!id) return BadParameter("parameter 2 is not an item id");
  if (!count || *count <= 0 || *count > kMaxUnits) return BadParameter("parameter 3 is not a count from 1 to 9999");
  return BuyFromStore(c, content, *id, *count);
}

}  // namespace

void RegisterShopApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("item.buy", Access::kSession, [content](Context& c) { return Buy(c, *content); });
}

}  // namespace server
