// "item.quickBuy" ([user id, item id, count, exId]) and "item.sell" ([user id, item id, count]),
// decided by the server: prices come from the item table, the player is the session's user,
// and an answer reports what was applied. A refusal changes nothing.
//
// Quick buy: count x quickBuyCost diamonds rounded up (as the client prices it); coins
// (11000001) cost count / gemGoldRatio diamonds rounded up. The item must be unlocked by the
// player's level (its unlockLv) and, for a collection piece, by the collection; the units are
// added whatever the depot holds, as the client adds them. Sale: each unit gives recycleCount
// of recycleId (coins, diamonds or an item); an item without a recycle price is not for sale.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "server/api/catalogue.h"
#include "server/api/grants.h"
#include "server/api/params.h"
#include "server/api/store_api.h"
#include "server/api/store_purchase.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::int64_t kItemDiamondId = 10000001;
constexpr std::int64_t kItemCoinId = 11000001;
constexpr std::int64_t kItemMaxAmount = std::numeric_limits<std::int32_t>::max();

struct Amounts {
  std::int64_t itemDefId = 0;
  std::int64_t count = 0;
};

std::variant<Amounts, Message> ReadAmounts(const Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = IntParam(c, 1);
  auto count = IntParam(c, 2);
  if (!id) return BadParameter("parameter 2 is not an item id");
  if (!count || *count <= 0) return BadParameter("parameter 3 is not a positive count");
  return Amounts{*id, *count};
}

Message ItemTooMuch() { return AmountTooLarge(); }

Message QuickBuy(Context& c, const GameContent& content) {
  auto read = ReadAmounts(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  auto [id, count] = std::get<Amounts>(read);
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not an exchange id");
  const ItemDef* def = id == kItemCoinId ? nullptr : content.Item(id);
  std::int64_t cost = 0;
  if (id == kItemCoinId) {
    std::int64_t ratio = content.gemGoldRatio();
    if (ratio <= 0) return Message::Fail(codes::kNotForSale, "coins are not for sale");
    cost = (count + ratio - 1) / ratio;
  } else {
    if (!def) return Message::Fail(codes::kUnknownItem, "no item " + std::to_string(id));
    if (def->quickBuyCost <= 0) return Message::Fail(codes::kNotForSale, "item " + std::to_string(id) + " is not for sale");
    double price = std::ceil(double(count) * def->quickBuyCost);
    if (price > double(kItemMaxAmount)) return BadParameter("the count's price would exceed what a count can hold");
    cost = std::int64_t(price);
  }
  store::Transaction& tx = c.tx();
  auto player = store::LoadPlayer(tx, c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  if (def)
    if (auto refusal = CheckUnlocked(c, *def, *player, def->unlockLv)) return *refusal;
  if (player->money < cost) return Message::Fail(codes::kNotEnoughDiamonds, "not enough diamonds");
  // The client adds a quick buy whatever its depot holds.
  const Cost gain = id == kItemCoinId ? Cost{Cost::kCoins, 0, count} : Cost{Cost::kItem, id, count};
  if (auto refusal = Grant(c, content, *player, gain, DepotRule::kPastLimit)) return *refusal;
  std::int64_t owned = player->token;
  if (id != kItemCoinId) owned = store::FindItem(tx, c.userId(), id)->count;
  player->money -= cost;
  store::SavePlayer(tx, *player);
  return Message::Ok(Json{{"itemDefId", id}, {"count", count}, {"cost", cost}, {"money", player->money}, {"itemCount", owned}});
}

Message ItemSell(Context& c, const GameContent& content) {
  auto read = ReadAmounts(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  auto [id, count] = std::get<Amounts>(read);
  const ItemDef* def = content.Item(id);
  if (!def) return Message::Fail(codes::kUnknownItem, "no item " + std::to_string(id));
  store::Transaction& tx = c.tx();
  auto item = store::FindItem(tx, c.userId(), id);
  if (!item || item->count < count) return Message::Fail(codes::kItemCountNotEnough, "not enough of the item");
  auto gainId = ParsePositiveId(def->recycleId);
  const ItemDef* gainDef = gainId ? content.Item(*gainId) : nullptr;
  bool currency = gainId == kItemCoinId || gainId == kItemDiamondId;
  if (!gainId || def->recycleCount <= 0 || (!currency && !gainDef))
    return Message::Fail(codes::kNotForSale, "item " + std::to_string(id) + " cannot be sold");
  std::int64_t gain = def->recycleCount * count;  // both within 32 bits: no overflow in 64
  auto player = store::LoadPlayer(tx, c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  store::SetItemCount(tx, c.userId(), id, item->type, item->count - count, c.gmt());
  std::int64_t gained = 0;
  if (currency) {
    std::int64_t& purse = *gainId == kItemCoinId ? player->token : player->money;
    if (purse + gain > kItemMaxAmount) return ItemTooMuch();
    purse += gain;
    gained = purse;
    store::SavePlayer(tx, *player);
  } else {
    // Read after the sale: an item may be its own recycle.
    gained = gain;
    if (auto held = store::FindItem(tx, c.userId(), *gainId)) gained += held->count;
    if (gained > kItemMaxAmount) return ItemTooMuch();
    store::SetItemCount(tx, c.userId(), *gainId, gainDef->type, gained, c.gmt());
  }
  return Message::Ok(Json{{"itemDefId", id},
                          {"count", count},
                          {"itemCount", item->count - count},
                          {"gainId", *gainId},
                          {"gain", gain},
                          {"gainCount", gained}});
}

}  // namespace

void RegisterItemApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("item.quickBuy", Access::kSession, [content](Context& c) { return QuickBuy(c, *content); });
  api.Register("item.sell", Access::kSession, [content](Context& c) { return ItemSell(c, *content); });
  // Coins for diamonds at a coin row's price (store_api.cpp).
  api.Register("item.buyToken", Access::kSession, [content](Context& c) { return BuyToken(c, *content); });
}

}  // namespace server
