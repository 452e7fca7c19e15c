// The market: every player's stall of numbered slots, the market list of other players' stalls
// and the robot friend's random shop, decided by the server from the trade tables and its own
// clock (the client's second is read for its type only). Slots are numbered from 1; a stall's
// open slots are the `counter` of its level plus the slots bought with diamonds.
//
// "Transaction.visitShop" [user id, owner (-1: the caller), second]: the owner's stall record
//   (Vo.TransactionShops); an owner who never listed gets an empty stall of the first level.
// "Transaction.refreshList" [user id, second]: up to ten other players' stalls with goods on
//   sale, the latest listing first, keyed by owner; never the caller's.
// "Transaction.upperColumn" [user id, second, slot, item, count, total price]: lists goods from
//   the depot in an open empty slot: a salable trade row whose limits hold, goods whose unlock
//   level the seller has reached and, for a collection piece, that the seller has collected,
//   1 <= count <= countLimit, count x priceLimitLow <= price <= count x priceLimitHigh.
// "Transaction.downColumn" [user id, second, slot]: takes goods on sale down for tearCost
//   diamonds; the goods return to the depot past its limit.
// "Transaction.buyItemDefId" [user id, seller, second, slot, item, count, price]: buys the
//   seller's listed goods at the listed price (the trade row's money) once the buyer's level
//   reaches the goods' unlock level and the buyer has collected a collection piece; the goods go to the
//   buyer's depot, the slot is sold with the buyer's details and clears at now + dealFinishTime,
//   and the seller's "shopSell" flag is raised.
// "Transaction.buyUnlockColumn" [user id, second, ordinal]: buys the next slot for diamonds,
//   counterBuyCosts[slots bought]; the ordinal is the number bought after it.
// "Transaction.speedMoney" [user id, second, slot, seconds]: collects a sold slot: with 0 seconds
//   after its clearing, else for the diamonds of the server's seconds left. The price is paid in
//   the trade row's money and the item's tradeExp is credited under the day's cap (entry "77").
// "Transaction.openAdvertise" [user id, second, seconds]: only with goods on the shelf; 0 puts
//   an advertisement up when none runs and no cooldown runs; above 0 skips a running cooldown for the diamonds of its seconds
//   left and puts one up. "Transaction.closeAdvertise" [user id, second, seconds]: ends a running
//   advertisement for the diamonds of its seconds left and starts the cooldown. An advertisement
//   that ran out turns into its cooldown by the clock.
// Every successful change answers {"status": true, "money": the caller's diamonds}.
// "game.getInteraction" [user id, [user ids]]: per user id an object of interaction counters
//   (none yet: every object is empty).
// "robot.getRandomShop" [user id, second]: the caller's random shop of the robot friend: up to
//   four lucky goods of the caller's level drawn by weight, drawn anew each server day.
// "robot.buyRandomShop" [user id, lucky goods id text, second]: buys one good of the shop once,
//   for its coins.
// A refusal changes nothing.
#include <cstdlib>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/grants.h"
#include "server/api/missions.h"
#include "server/api/params.h"
#include "server/api/store_purchase.h"
#include "server/store/market.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/profile.h"
#include "server/wire/codes.h"

namespace server {
// Named rather than anonymous: the server room compiles as one unit with the other families.
namespace market_detail {

constexpr std::int64_t kTradeDayInfo = 77;
constexpr std::int64_t kMarketHeadIconInfo = 2;
constexpr std::int64_t kMarketListSize = 10;
constexpr std::size_t kRandomShopSize = 4;
constexpr std::size_t kMaxInteractionIds = 200;
constexpr std::int64_t kDaySeconds = 86400;
// The client collects once its own clock passed the clearing's end; the two clocks may stand
// this far apart.
constexpr std::int64_t kCollectSkew = 2;
constexpr int kBuyFlowerInTransaction = 1100, kDisplayFlowerInTransaction = 1200, kGainCoinFromShop = 2711;

Message Done(const store::Player& caller) { return Message::Ok(Json{{"status", true}, {"money", caller.money}}); }

// The midnight of the player's server zone at or before the second.
std::int64_t Midnight(const store::Player& player, std::int64_t second) {
  std::int64_t s = second + player.timezoneOffset;
  std::int64_t day = s >= 0 ? s / kDaySeconds : -((-s + kDaySeconds - 1) / kDaySeconds);
  return day * kDaySeconds - player.timezoneOffset;
}

std::int64_t HeadIcon(store::Transaction& tx, std::int64_t userId) {
  for (const store::InfoEntry& e : store::LoadInfo(tx, userId))
    if (e.infoType == kMarketHeadIconInfo) return std::max<std::int64_t>(std::atoll(e.info.c_str()), 1);
  return 1;
}

// The stall of the owner with its advertising brought to the second: an advertisement that ran
// out becomes its cooldown, a cooldown that ran out ends.
store::Stall LoadStall(store::Transaction& tx, const MarketContent& market, std::int64_t userId, std::int64_t now) {
  store::Stall stall;
  if (auto found = store::FindStall(tx, userId)) {
    stall = *found;
  } else {
    stall.userId = userId;
    stall.shopLevel = std::max(market.LevelOf(0), 0);
  }
  const StallRow* row = market.Stall();
  const std::int64_t duration = row ? row->adDuration : 0, cooldown = row ? row->adCooldown : 0;
  if (stall.advertise == 1 && now > stall.beginAd + duration) {
    stall.nextCD = stall.beginAd + duration + cooldown;
    stall.advertise = 0;
    stall.beginAd = 0;
  }
  if (stall.nextCD != 0 && stall.nextCD < now) stall.nextCD = 0;
  return stall;
}

std::int64_t OpenSlots(const MarketContent& market, const store::Stall& stall) {
  return market.SlotsOf(int(stall.shopLevel)) + stall.unlockNum;
}

Json SlotRecord(const store::StallSlot& s) {
  return Json{{"state", s.state}, {"itemDefId", s.itemDefId}, {"count", s.count}, {"bUid", s.bUid},
              {"lvl", s.lvl},     {"bName", "\"" + s.bName + "\""},         {"bHead", s.bHead}, {"cd", s.cd},
              {"price", s.price}};
}

Json StallRecord(store::Transaction& tx, const store::Player& owner, const store::Stall& stall) {
  Json columns = Json::object();
  for (const store::StallSlot& s : store::LoadSlots(tx, owner.userId)) columns[std::to_string(s.slot)] = SlotRecord(s);
  return Json{{"userId", owner.userId},
              {"columnList", std::move(columns)},
              {"unlockNum", stall.unlockNum},
              {"userName", "\"" + owner.townName + "\""},
              {"userHead", HeadIcon(tx, owner.userId)},
              {"userLevel", owner.level},
              {"advertise", stall.advertise},
              {"shopLevel", stall.shopLevel},
              {"shopExp", stall.shopExp},
              {"nextCD", stall.nextCD},
              {"beginAd", stall.beginAd},
              {"onShelfTime", stall.onShelfTime}};
}

// The caller, the market's stall row and the caller's stall; a refusal when any is missing.
struct Seller {
  store::Player player;
  const StallRow* row = nullptr;
  store::Stall stall;
};
std::variant<Seller, Message> LoadOwnStall(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto caller = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&caller)) return *refusal;
  const StallRow* row = content.market().Stall();
  if (!row) return Refuse(codes::kMarketNoStallRow, "the market has no stall row");
  return Seller{std::get<store::Player>(caller), row, LoadStall(c.tx(), content.market(), c.userId(), c.gmt())};
}

Cost PriceCost(const TradeRow* trade, std::int64_t price) {
  return Cost{trade && trade->moneyType == 2 ? Cost::kDiamonds : Cost::kCoins, 0, price};
}

Message VisitShop(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto owner = IntParam(c, 1);
  if (!owner) return BadParameter("parameter 2 is not a user id");
  const std::int64_t ownerId = *owner == -1 ? c.userId() : *owner;
  auto player = store::LoadPlayer(c.tx(), ownerId);
  if (!player) return Refuse(codes::kMarketNoStall, "that player has no stall");
  return Message::Map(StallRecord(c.tx(), *player, LoadStall(c.tx(), content.market(), ownerId, c.gmt())));
}

Message RefreshList(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  Json out = Json::object();
  for (std::int64_t id : store::StallsOnSale(c.tx(), c.userId(), kMarketListSize))
    if (auto player = store::LoadPlayer(c.tx(), id))
      out[std::to_string(id)] = StallRecord(c.tx(), *player, LoadStall(c.tx(), content.market(), id, c.gmt()));
  return Message::Map(std::move(out));
}

Message UpperColumn(Context& c, const GameContent& content) {
  auto own = LoadOwnStall(c, content);
  if (auto* refusal = std::get_if<Message>(&own)) return *refusal;
  Seller& s = std::get<Seller>(own);
  auto slot = IntParam(c, 2), item = IntParam(c, 3), count = IntParam(c, 4), price = IntParam(c, 5);
  if (!slot || !item || !count || !price) return BadParameter("slot, item, count and price are integers");
  const TradeRow* trade = content.market().Trade(int(*item));
  const ItemDef* def = content.Item(*item);
  if (!trade || !def || !trade->salable || !trade->LimitsHold())
    return Refuse(codes::kMarketNotSalable, "the item may not be listed");
  if (*count < 1 || *count > trade->countLimit || *price < *count * trade->priceLimitLow ||
      *price > *count * trade->priceLimitHigh)
    return Refuse(codes::kMarketOutOfLimits, "count or price outside the item's limits");
  // The sell window offers only goods the seller's level has reached and the seller has collected.
  if (s.player.level < def->unlockLv) return Refuse(codes::kMarketLevelLocked, "the goods need a higher level");
  if (def->isCollection && !IsCollected(c, *item))
    return Refuse(codes::kNotCollected, "the goods are not collected yet");
  if (*slot < 1 || *slot > OpenSlots(content.market(), s.stall)) return Refuse(codes::kMarketSlotClosed, "no such open slot");
  if (store::FindSlot(c.tx(), c.userId(), *slot)) return Refuse(codes::kMarketSlotBusy, "the slot holds goods");
  auto held = store::FindItem(c.tx(), c.userId(), *item);
  if (!held || held->count < *count) return Refuse(codes::kItemCountNotEnough, "fewer units than listed");
  store::SetItemCount(c.tx(), c.userId(), *item, def->type, held->count - *count, c.gmt());
  store::StallSlot listed;
  listed.userId = c.userId();
  listed.slot = *slot;
  listed.itemDefId = *item;
  listed.count = *count;
  listed.price = *price;
  store::SaveSlot(c.tx(), listed);
  s.stall.onShelfTime = c.gmt();
  store::SaveStall(c.tx(), s.stall);
  CountCondition(c, content, kDisplayFlowerInTransaction, *item, *count);
  return Done(s.player);
}

Message DownColumn(Context& c, const GameContent& content) {
  auto own = LoadOwnStall(c, content);
  if (auto* refusal = std::get_if<Message>(&own)) return *refusal;
  Seller& s = std::get<Seller>(own);
  auto slotNum = IntParam(c, 2);
  if (!slotNum) return BadParameter("parameter 3 is not a slot");
  auto slot = store::FindSlot(c.tx(), c.userId(), *slotNum);
  if (!slot) return Refuse(codes::kMarketSlotEmpty, "the slot holds no goods");
  if (slot->state != 0) return Refuse(codes::kMarketSlotSold, "the goods were bought");
  if (s.player.money < s.row->tearCost) return Refuse(codes::kNotEnoughDiamonds, "not enough diamonds");
  s.player.money -= s.row->tearCost;
  if (auto refusal = Grant(c, content, s.player, {Cost::kItem, slot->itemDefId, slot->count}, DepotRule::kPastLimit))
    return *refusal;
  store::SavePlayer(c.tx(), s.player);
  store::DeleteSlot(c.tx(), c.userId(), *slotNum);
  return Done(s.player);
}

Message BuyItemDefId(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto sellerId = IntParam(c, 1), slotNum = IntParam(c, 3), item = IntParam(c, 4), count = IntParam(c, 5),
       price = IntParam(c, 6);
  if (!sellerId || !slotNum || !item || !count || !price) return BadParameter("seller, slot, item, count, price");
  if (*sellerId == c.userId()) return Refuse(codes::kMarketOwnStall, "a player does not buy from the own stall");
  auto caller = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&caller)) return *refusal;
  store::Player& buyer = std::get<store::Player>(caller);
  auto seller = store::LoadPlayer(c.tx(), *sellerId);
  const StallRow* row = content.market().Stall();
  if (!seller || !row) return Refuse(codes::kMarketNoStall, "that player has no stall");
  auto slot = store::FindSlot(c.tx(), *sellerId, *slotNum);
  if (!slot) return Refuse(codes::kMarketSlotEmpty, "the slot holds no goods");
  if (slot->state != 0) return Refuse(codes::kMarketBoughtByOther, "the goods were bought by another player");
  if (slot->itemDefId != *item || slot->count != *count || slot->price != *price)
    return Refuse(codes::kMarketGoodsNotMatch, "the slot lists other goods");
  if (const ItemDef* def = content.Item(*item); def && buyer.level < def->unlockLv)
    return Refuse(codes::kMarketLevelLocked, "the goods need a higher level");
  // A visitor sees goods not yet collected as locked: they are not sold.
  if (const ItemDef* def = content.Item(*item); def && def->isCollection && !IsCollected(c, *item))
    return Refuse(codes::kNotCollected, "the goods are not collected yet");
  const std::vector<Cost> cost{PriceCost(content.market().Trade(int(*item)), *price)};
  if (int code = CheckFunds(c.tx(), buyer, cost)) return Refuse(code, "the price is more than is held");
  Charge(c.tx(), content, buyer, cost, c.gmt());
  if (auto refusal = Grant(c, content, buyer, {Cost::kItem, *item, *count})) return *refusal;
  store::SavePlayer(c.tx(), buyer);
  slot->state = 1;
  slot->bUid = buyer.userId;
  slot->lvl = buyer.level;
  slot->bName = buyer.townName;
  slot->bHead = HeadIcon(c.tx(), buyer.userId);
  slot->cd = c.gmt() + row->dealFinishTime;
  store::SaveSlot(c.tx(), *slot);
  store::RaiseFlag(c.tx(), *sellerId, "shopSell");
  CountCondition(c, content, kBuyFlowerInTransaction, *item, *count);
  return Done(buyer);
}

Message BuyUnlockColumn(Context& c, const GameContent& content) {
  auto own = LoadOwnStall(c, content);
  if (auto* refusal = std::get_if<Message>(&own)) return *refusal;
  Seller& s = std::get<Seller>(own);
  auto ordinal = IntParam(c, 2);
  if (!ordinal) return BadParameter("parameter 3 is not an ordinal");
  // A cost list shorter than the limit offers no slot past its end.
  const std::int64_t bought = s.stall.unlockNum;
  if (*ordinal != bought + 1 || bought >= s.row->counterBuyLimit ||
      bought >= std::int64_t(s.row->counterBuyCosts.size()))
    return Refuse(codes::kMarketNoSlotForSale, "no slot for diamonds left, or not the next one");
  const std::int64_t price = s.row->counterBuyCosts[std::size_t(bought)];
  if (s.player.money < price) return Refuse(codes::kNotEnoughDiamonds, "not enough diamonds");
  s.player.money -= price;
  store::SavePlayer(c.tx(), s.player);
  ++s.stall.unlockNum;
  store::SaveStall(c.tx(), s.stall);
  return Done(s.player);
}

// Credits trade experience under the day's cap kept in entry "77" and raises the level.
void CreditTradeExp(Context& c, const GameContent& content, const store::Player& owner, const StallRow& row,
                    store::Stall& stall, std::int64_t exp) {
  if (exp <= 0) return;
  Json day{{"exp", 0}, {"updateTime", 0}};
  for (const store::InfoEntry& e : store::LoadInfo(c.tx(), owner.userId))
    if (e.infoType == kTradeDayInfo) {
      Json parsed = Json::parse(e.info, nullptr, false);
      if (parsed.is_object()) day = parsed;
    }
  std::int64_t dayExp = day.value("exp", std::int64_t{0}), updateTime = day.value("updateTime", std::int64_t{0});
  if (Midnight(owner, c.gmt()) - Midnight(owner, updateTime) >= kDaySeconds) {
    dayExp = 0;
    updateTime = Midnight(owner, c.gmt());
  }
  if (dayExp >= row.tradeExpLimitPerDay) return;
  dayExp += exp;
  stall.shopExp += exp;
  stall.shopLevel = std::max(content.market().LevelOf(stall.shopExp), 0);
  store::SetInfo(c.tx(), owner.userId, {kTradeDayInfo, Json{{"exp", dayExp}, {"updateTime", updateTime}}.dump(), c.gmt()});
}

Message SpeedMoney(Context& c, const GameContent& content) {
  auto own = LoadOwnStall(c, content);
  if (auto* refusal = std::get_if<Message>(&own)) return *refusal;
  Seller& s = std::get<Seller>(own);
  auto slotNum = IntParam(c, 2), seconds = IntParam(c, 3);
  if (!slotNum || !seconds || *seconds < 0) return BadParameter("slot and seconds");
  auto slot = store::FindSlot(c.tx(), c.userId(), *slotNum);
  if (!slot) return Refuse(codes::kMarketSlotEmpty, "the slot holds no goods");
  if (slot->state != 1) return Refuse(codes::kMarketSlotNotInState, "the goods are not sold");
  const std::int64_t left = slot->cd - c.gmt();
  if (*seconds == 0) {
    if (left > kCollectSkew) return Refuse(codes::kMarketNotCleared, "the clearing has not ended");
  } else if (left > 0) {
    const std::int64_t price = content.speedups().Price(s.row->coolDownId, left);
    if (s.player.money < price) return Refuse(codes::kNotEnoughDiamonds, "not enough diamonds");
    s.player.money -= price;
  }
  const TradeRow* trade = content.market().Trade(int(slot->itemDefId));
  const Cost takings = PriceCost(trade, slot->price);
  if (auto refusal = Grant(c, content, s.player, takings, DepotRule::kPastLimit)) return *refusal;
  store::SavePlayer(c.tx(), s.player);
  if (trade) CreditTradeExp(c, content, s.player, *s.row, s.stall, trade->tradeExp);
  store::SaveStall(c.tx(), s.stall);
  store::DeleteSlot(c.tx(), c.userId(), *slotNum);
  if (takings.kind == Cost::kCoins) CountCondition(c, content, kGainCoinFromShop, 0, takings.amount);
  return Done(s.player);
}

bool InAd(const store::Stall& stall, const StallRow& row, std::int64_t now) {
  return stall.advertise == 1 && stall.beginAd <= now && now <= stall.beginAd + row.adDuration;
}

Message OpenAdvertise(Context& c, const GameContent& content) {
  auto own = LoadOwnStall(c, content);
  if (auto* refusal = std::get_if<Message>(&own)) return *refusal;
  Seller& s = std::get<Seller>(own);
  auto seconds = IntParam(c, 2);
  if (!seconds || *seconds < 0) return BadParameter("parameter 3 is not a count of seconds");
  if (InAd(s.stall, *s.row, c.gmt())) return Refuse(codes::kMarketAdState, "an advertisement runs");
  if (store::LoadSlots(c.tx(), c.userId()).empty())
    return Refuse(codes::kMarketSlotEmpty, "an advertisement needs goods on the shelf");
  const bool cooling = s.stall.nextCD >= c.gmt();
  if (cooling != (*seconds > 0)) return Refuse(codes::kMarketAdState, "a cooldown runs, or none to skip");
  if (cooling) {
    const std::int64_t price = content.speedups().Price(s.row->coolDownId, s.stall.nextCD - c.gmt());
    if (s.player.money < price) return Refuse(codes::kNotEnoughDiamonds, "not enough diamonds");
    s.player.money -= price;
    store::SavePlayer(c.tx(), s.player);
  }
  s.stall.nextCD = 0;
  s.stall.beginAd = c.gmt();
  s.stall.advertise = 1;
  store::SaveStall(c.tx(), s.stall);
  return Done(s.player);
}

Message CloseAdvertise(Context& c, const GameContent& content) {
  auto own = LoadOwnStall(c, content);
  if (auto* refusal = std::get_if<Message>(&own)) return *refusal;
  Seller& s = std::get<Seller>(own);
  if (!IntParam(c, 2)) return BadParameter("parameter 3 is not a count of seconds");
  if (!InAd(s.stall, *s.row, c.gmt())) return Refuse(codes::kMarketAdState, "no advertisement runs");
  const std::int64_t price = content.speedups().Price(s.row->coolDownId, s.stall.beginAd + s.row->adDuration - c.gmt());
  if (s.player.money < price) return Refuse(codes::kNotEnoughDiamonds, "not enough diamonds");
  s.player.money -= price;
  store::SavePlayer(c.tx(), s.player);
  s.stall.advertise = 0;
  s.stall.beginAd = 0;
  s.stall.nextCD = c.gmt() + s.row->adCooldown;
  store::SaveStall(c.tx(), s.stall);
  return Done(s.player);
}

Message Interaction(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  const Json* ids = ParamOf(c, 1);
  if (!ids || !ids->is_array() || ids->size() > kMaxInteractionIds) return BadParameter("parameter 2 is not a list of ids");
  Json out = Json::object();
  for (const Json& id : *ids) {
    if (!id.is_number_integer()) return BadParameter("a user id is not an integer");
    out[std::to_string(id.get<std::int64_t>())] = Json::object();
  }
  return Message::Map(std::move(out));
}

// The caller's random shop, drawn anew on a new server day: up to four goods of the caller's
// level, by weight, each at most once.
store::RandomShop RandomShopOf(Context& c, const GameContent& content, const store::Player& player) {
  auto shop = store::FindRandomShop(c.tx(), player.userId);
  if (shop && Midnight(player, shop->lastTime) == Midnight(player, c.gmt())) return *shop;
  std::vector<const LuckyGoods*> pool;
  for (const LuckyGoods& g : content.market().Lucky())
    if (g.level <= player.level && g.weight > 0) pool.push_back(&g);
  std::mt19937_64 rng(std::uint64_t(player.userId) * 1000003u + std::uint64_t(Midnight(player, c.gmt()) / kDaySeconds));
  Json list = Json::object();
  while (!pool.empty() && list.size() < kRandomShopSize) {
    std::int64_t total = 0;
    for (const LuckyGoods* g : pool) total += g->weight;
    std::int64_t roll = std::int64_t(rng() % std::uint64_t(total));
    std::size_t pick = 0;
    while (roll >= pool[pick]->weight) roll -= pool[pick++]->weight;
    list[std::to_string(pool[pick]->luckyGoodsId)] = 0;
    pool.erase(pool.begin() + std::ptrdiff_t(pick));
  }
  store::RandomShop drawn{player.userId, list.dump(), c.gmt()};
  store::SaveRandomShop(c.tx(), drawn);
  return drawn;
}

Json RandomShopVo(const store::RandomShop& shop) {
  return Json{{"userId", shop.userId}, {"typeId", 1}, {"itemIdList", wire::ParseObject(shop.itemIdList)},
              {"lastTime", shop.lastTime}};
}

Message GetRandomShop(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto caller = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&caller)) return *refusal;
  return Message::Ok(Json{{"randomShop", RandomShopVo(RandomShopOf(c, content, std::get<store::Player>(caller)))}});
}

Message BuyRandomShop(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto idText = TextParam(c, 1);
  std::optional<std::int64_t> id = idText ? ParsePositiveId(*idText) : std::nullopt;
  if (!id) return BadParameter("parameter 2 is not a lucky goods id");
  auto caller = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&caller)) return *refusal;
  store::Player& player = std::get<store::Player>(caller);
  store::RandomShop shop = RandomShopOf(c, content, player);
  Json list = Json::parse(shop.itemIdList, nullptr, false);
  const LuckyGoods* goods = content.market().LuckyById(int(*id));
  auto entry = list.is_object() ? list.find(*idText) : list.end();
  if (!goods || !list.is_object() || entry == list.end() || *entry != 0)
    return Refuse(codes::kLuckyGoodsGone, "not in the shop, or bought already");
  const std::vector<Cost> cost{{Cost::kCoins, 0, goods->cost}};
  if (int code = CheckFunds(c.tx(), player, cost)) return Refuse(code, "the price is more than is held");
  Charge(c.tx(), content, player, cost, c.gmt());
  if (auto refusal = Grant(c, content, player, goods->goods)) return *refusal;
  store::SavePlayer(c.tx(), player);
  *entry = 1;
  shop.itemIdList = list.dump();
  store::SaveRandomShop(c.tx(), shop);
  return Done(player);
}

}  // namespace market_detail

void RegisterMarketApis(Api& api, const GameApiOptions& options) {
  using namespace market_detail;
  auto content = options.content;
  auto reg = [&api, content](const char* name, Message (*handler)(Context&, const GameContent&),
                             Effect effect = Effect::kWrites) {
    api.Register(name, Access::kSession, [content, handler](Context& c) { return handler(c, *content); }, effect);
  };
  reg("Transaction.visitShop", VisitShop, Effect::kReadOnly);
  reg("Transaction.refreshList", RefreshList, Effect::kReadOnly);
  reg("Transaction.upperColumn", UpperColumn);
  reg("Transaction.downColumn", DownColumn);
  reg("Transaction.buyItemDefId", BuyItemDefId);
  reg("Transaction.buyUnlockColumn", BuyUnlockColumn);
  reg("Transaction.speedMoney", SpeedMoney);
  reg("Transaction.openAdvertise", OpenAdvertise);
  reg("Transaction.closeAdvertise", CloseAdvertise);
  reg("robot.getRandomShop", GetRandomShop);
  reg("robot.buyRandomShop", BuyRandomShop);
  api.Register("game.getInteraction", Access::kSession, [](Context& c) { return Interaction(c); }, Effect::kReadOnly);
}

}  // namespace server
