// The flower stands of the caller's town, decided by the server from the tables and its clock:
//
// "goods.onShelf" [user id, cell, layer, goods id, count, wrapping id, gift ids, client second,
//   on sale 1 / only displayed 0]: the caller's flower stand starting at the cell on the layer,
//   standing wholly on flower-shop land and holding nothing, takes `count` units of goods that
//   have a sell row, at most the stand's shelf count and what the stock holds. A wrapping (-1 for
//   none) and gifts dress flowers only; a wrapping bought by the piece and every gift give one
//   unit per unit shelved. The unit price (sell row, wrapping and gift bonuses) and the seconds
//   per unit are fixed now; on sale the sale ends at server now + count x seconds per unit.
// "goods.onSell" [user id, cell, layer, client second]: starts the sale of displayed goods
//   (20405 when none are displayed).
// "goods.offShelf" [user id, cell, layer, client second]: displayed goods go back into the stock
//   with the wrappings bought by the piece; gifts stay spent. Goods on sale are not taken down.
// "goods.getExp" [user id, cell, layer, client second]: after the sale's end (20411 before),
//   grants count x the unit price in coins once and empties the stand.
// "goods.sellUpSpeed" [user id, cell, layer, cost, client second]: ends a running sale now for
//   the diamonds the speed-up tiers ask for the server's seconds left; the coins wait on the stand.
// "goods.sell" [user id, cell, layer, client second]: after the sale's end (20411 before), moves
//   its coins into the register's takings; the stand is empty. No client sends it, and a sale is
//   ended early only by "goods.sellUpSpeed" at its diamond price.
// "goods.recycleCashier" [user id, client second]: pays the register's takings and zeroes them.
// "goods.buyWrapper" [user id, item id, client second, for ever 1 / by the piece 0] and
//   "goods.buyGift" [user id, item id, client second]: buy a pack of the store-type-2 row's
//   units at its price, or a wrapping for ever at its price for ever; the row's level applies.
//
// The client's seconds and cost decide nothing. A refusal changes nothing.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/goods_payload.h"
#include "server/api/grants.h"
#include "server/api/rankings.h"
#include "server/api/missions.h"
#include "server/api/params.h"
#include "server/api/speedup_price.h"
#include "server/api/town_rules.h"
#include "server/store/goods.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/town.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::int64_t kGoodsMaxAmount = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kFlowerDepot = 2402;

Message GoodsTooMuch() { return AmountTooLarge(); }

struct Stand {
  store::Player player;
  store::PlacedBuilding building;
  int shelf = 0;
  std::optional<store::StandGoods> goods;
};

// The caller's flower stand at the cell and layer of parameters 2 and 3, on flower-shop land.
std::variant<Stand, Message> FindStand(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto text = TextParam(c, 1);
  auto cell = text ? ParseCellId(*text) : std::nullopt;
  auto layer = IntParam(c, 2);
  if (!cell) return BadParameter("parameter 2 is not a cell");
  if (!layer) return BadParameter("parameter 3 is not a layer");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  auto b = store::FindBuilding(c.tx(), c.userId(), cell->x, cell->y, int(*layer));
  if (!b) return Refuse(codes::kNothingThere, "no thing of yours starts at " + *text + " on that layer");
  auto shelf = content.goods().ShelfCount(int(b->buildingDefId));
  const BuildingRow* row = content.map().Building(int(b->buildingDefId));
  if (b->buildingDefId / 10000 != kFlowerStandSubtype || !shelf || !row)
    return Refuse(codes::kNotAStand, "the thing is no flower stand");
  auto rect = content.map().Footprint(*row, *cell, b->orient);
  bool outside = !rect;
  std::vector<const Block*> blocks = rect ? content.map().BlocksUnder(*rect, &outside) : std::vector<const Block*>{};
  bool onShopLand = !outside && !blocks.empty() &&
                    std::all_of(blocks.begin(), blocks.end(), [](const Block* k) { return k->blockType == kFlowerShopLand; });
  if (!onShopLand) return Refuse(codes::kStandOutsideShop, "the stand is not inside the flower shop");
  return Stand{*player, *b, *shelf, store::FindGoods(c.tx(), b->decorId)};
}

// The integer list of parameter `index`, or nothing.
std::optional<std::vector<std::int64_t>> IdList(const Context& c, std::size_t index) {
  const Json* p = ParamOf(c, index);
  if (!p || !p->is_array()) return std::nullopt;
  std::vector<std::int64_t> out;
  for (const Json& v : *p) {
    if (!v.is_number_integer() || v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
        v.get<std::int64_t>() > kGoodsMaxAmount)
      return std::nullopt;
    out.push_back(v.get<std::int64_t>());
  }
  return out;
}

std::optional<Message> AddCoins(store::Player& player, std::int64_t coins) {
  if (player.token + coins > kGoodsMaxAmount) return GoodsTooMuch();
  player.token += coins;
  return std::nullopt;
}

Json StandAnswer(const Stand& s) {
  Json out{{"status", true}, {"decorId", s.building.decorId}};
  if (s.goods) out["goods"] = GoodsJson(*s.goods);
  return out;
}

Message OnShelf(Context& c, const GameContent& content) {
  auto found = FindStand(c, content);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  auto goodsId = IntParam(c, 3);
  auto count = IntParam(c, 4);
  auto wrapperId = IntParam(c, 5);
  auto gifts = IdList(c, 6);
  auto onSale = IntParam(c, 8);
  if (!goodsId) return BadParameter("parameter 4 is not an item id");
  if (!count || *count < 1) return BadParameter("parameter 5 is not a count");
  if (!wrapperId) return BadParameter("parameter 6 is not a wrapping id");
  if (!gifts) return BadParameter("parameter 7 is not a list of gift ids");
  if (!IntParam(c, 7)) return BadParameter("parameter 8 is not a second");
  if (!onSale || (*onSale != 0 && *onSale != 1)) return BadParameter("parameter 9 is not 0 or 1");
  Stand& s = std::get<Stand>(found);
  if (s.goods) return Refuse(codes::kStandBusy, "the stand holds goods already");
  const SellRow* sell = content.goods().Sell(int(*goodsId));
  const ItemDef* def = content.Item(*goodsId);
  if (!sell || !def) return Refuse(codes::kNoSellRow, "the goods are not sold on a stand");
  if (*count > s.shelf) return Refuse(codes::kShelfTooSmall, "the stand shows fewer units");
  auto held = store::FindItem(c.tx(), c.userId(), *goodsId);
  if (!held || held->count < *count) return Refuse(codes::kItemCountNotEnough, "not enough goods in stock");
  const bool flower = def->warehouseId == kFlowerDepot;
  std::optional<store::OwnedWrapper> wrapper;
  if (*wrapperId != -1) {
    if (!flower || *wrapperId / 10000 != kWrappingSubtype || !content.goods().Offer(int(*wrapperId)))
      return Refuse(codes::kNotForTheseGoods, "the wrapping is none or dresses only flowers");
    wrapper = store::FindWrapper(c.tx(), c.userId(), *wrapperId);
    if (!wrapper || (!wrapper->isUnlock && wrapper->count < *count))
      return Refuse(codes::kItemCountNotEnough, "not enough of the wrapping");
  }
  std::vector<store::OwnedGift> owned;
  for (std::int64_t gift : *gifts) {
    if (!flower || gift / 10000 != kGiftSubtype || !content.goods().Offer(int(gift)))
      return Refuse(codes::kNotForTheseGoods, "the gift is none or dresses only flowers");
    auto at = std::find_if(owned.begin(), owned.end(), [&](const auto& g) { return g.itemId == gift; });
    if (at == owned.end()) {
      auto g = store::FindGift(c.tx(), c.userId(), gift);
      owned.push_back(g.value_or(store::OwnedGift{gift, 0}));
      at = owned.end() - 1;
    }
    if (at->count < *count) return Refuse(codes::kItemCountNotEnough, "not enough of the gift");
    at->count -= *count;
  }
  store::SetItemCount(c.tx(), c.userId(), *goodsId, held->type, held->count - *count, c.gmt());
  if (wrapper && !wrapper->isUnlock) {
    wrapper->count -= *count;
    store::SaveWrapper(c.tx(), c.userId(), *wrapper);
  }
  for (const store::OwnedGift& g : owned) store::SaveGift(c.tx(), c.userId(), g);
  std::vector<int> giftIds(gifts->begin(), gifts->end());
  store::StandGoods g;
  g.decorId = s.building.decorId;
  g.userId = c.userId();
  g.itemDefId = *goodsId;
  g.count = *count;
  g.wrapperId = *wrapperId;
  g.gifts = *gifts;
  g.unitPrice = content.goods().UnitPrice(int(*goodsId), int(*wrapperId), giftIds);
  g.sellTime = sell->sellTime;
  g.isSell = *onSale == 1;
  g.harvestTime = g.isSell ? c.gmt() + g.count * g.sellTime : 0;
  store::SaveGoods(c.tx(), g);
  s.goods = g;
  CountCondition(c, content, kDisplayFlower, g.itemDefId, g.count);
  std::optional<store::OwnedItem> after = store::FindItem(c.tx(), c.userId(), *goodsId);
  Json out = StandAnswer(s);
  out["itemLogs"] = Json{{"userId", c.userId()}, {"itemDefId", *goodsId}, {"count", after ? after->count : 0}};
  return Message::Ok(std::move(out));
}

Message OnSell(Context& c, const GameContent& content) {
  auto found = FindStand(c, content);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  Stand& s = std::get<Stand>(found);
  if (!s.goods || s.goods->isSell) return Refuse(codes::kGoodsNotDisplayed, "no goods wait to be sold");
  s.goods->isSell = true;
  s.goods->harvestTime = c.gmt() + s.goods->count * s.goods->sellTime;
  store::SaveGoods(c.tx(), *s.goods);
  return Message::Ok(StandAnswer(s));
}

Message OffShelf(Context& c, const GameContent& content) {
  auto found = FindStand(c, content);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  Stand& s = std::get<Stand>(found);
  if (!s.goods) return Refuse(codes::kStandEmpty, "the stand holds no goods");
  if (s.goods->isSell) return Refuse(codes::kGoodsOnSale, "goods on sale are not taken down");
  const store::StandGoods g = *s.goods;
  // Back into the depot as the client checks it: refused while the depot is full.
  if (auto refusal = Grant(c, content, s.player, {Cost::kItem, g.itemDefId, g.count})) return *refusal;
  std::optional<store::OwnedWrapper> wrapper =
      g.wrapperId != -1 ? store::FindWrapper(c.tx(), c.userId(), g.wrapperId) : std::nullopt;
  if (wrapper && !wrapper->isUnlock) {
    if (wrapper->count + g.count > kGoodsMaxAmount) return GoodsTooMuch();
    wrapper->count += g.count;
    store::SaveWrapper(c.tx(), c.userId(), *wrapper);
  }
  store::DeleteGoods(c.tx(), g.decorId);
  return Message::Ok(Json{{"status", true}, {"decorId", g.decorId}, {"itemDefId", g.itemDefId}, {"count", g.count}});
}

Message GetExp(Context& c, const GameContent& content) {
  auto found = FindStand(c, content);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  Stand& s = std::get<Stand>(found);
  if (!s.goods || !s.goods->isSell) return Refuse(codes::kStandEmpty, "no sale runs on the stand");
  if (s.goods->harvestTime > c.gmt()) return Refuse(codes::kSaleNotOver, "the sale is not over");
  const std::int64_t coins = s.goods->count * s.goods->unitPrice;
  if (auto refusal = AddCoins(s.player, coins)) return *refusal;
  store::SavePlayer(c.tx(), s.player);
  store::DeleteGoods(c.tx(), s.goods->decorId);
  CountCondition(c, content, kSellFlower, s.goods->itemDefId, s.goods->count);
  CountCondition(c, content, kObtainGoldCount, 0, coins);
  return Message::Ok(
      Json{{"status", true}, {"decorId", s.building.decorId}, {"gain", coins}, {"token", s.player.token}});
}

Message SellUpSpeed(Context& c, const GameContent& content) {
  auto found = FindStand(c, content);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  auto cost = IntParam(c, 3);
  if (!cost || *cost < 0) return BadParameter("parameter 4 is not a cost");
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  Stand& s = std::get<Stand>(found);
  if (!s.goods || !s.goods->isSell) return Refuse(codes::kStandEmpty, "no sale runs on the stand");
  const std::int64_t left = s.goods->harvestTime - c.gmt();
  if (left <= 0) return Refuse(codes::kNothingToSpeedUp, "the sale is over");
  const std::int64_t price = content.speedups().Price(kStandSpeedUpId, left);
  if (auto refusal = TakeDiamonds(c.tx(), s.player, price)) return *refusal;
  s.goods->harvestTime = c.gmt();
  store::SaveGoods(c.tx(), *s.goods);
  Json out = StandAnswer(s);
  out["cost"] = price;
  out["money"] = s.player.money;
  return Message::Ok(std::move(out));
}

std::int64_t Takings(store::Transaction& tx, std::int64_t userId) {
  for (const store::InfoEntry& e : store::LoadInfo(tx, userId))
    if (e.infoType == kCashierInfoType) return ParseTakings(e.info);
  return 0;
}

Json CashierAnswer(Context& c, const store::Player& p, std::int64_t takings) {
  store::InfoEntry entry{kCashierInfoType, std::to_string(takings), c.gmt()};
  store::SetInfo(c.tx(), c.userId(), entry);
  return Json{{"moduleProfile", Json{{"userId", p.userId}, {"level", p.level}, {"exp", p.exp}, {"token", p.token}}},
              {"moduleProfileInfo",
               Json{{"userId", p.userId}, {"infoType", entry.infoType}, {"info", entry.info}, {"time", entry.time}}}};
}

Message GoodsSell(Context& c, const GameContent& content) {
  auto found = FindStand(c, content);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  Stand& s = std::get<Stand>(found);
  if (!s.goods || !s.goods->isSell) return Refuse(codes::kStandEmpty, "no sale runs on the stand");
  // A running sale moved into the register would pay its coins without the sale time or the price.
  if (s.goods->harvestTime > c.gmt()) return Refuse(codes::kSaleNotOver, "the sale is not over");
  const std::int64_t takings = Takings(c.tx(), c.userId()) + s.goods->count * s.goods->unitPrice;
  if (takings > kGoodsMaxAmount) return GoodsTooMuch();
  store::DeleteGoods(c.tx(), s.goods->decorId);
  return Message::Ok(CashierAnswer(c, s.player, takings));
}

Message RecycleCashier(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!IntParam(c, 1)) return BadParameter("parameter 2 is not a second");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  const std::int64_t takings = Takings(c.tx(), c.userId());
  if (takings <= 0) return Refuse(codes::kCashierEmpty, "the register holds no takings");
  if (auto refusal = AddCoins(*player, takings)) return *refusal;
  store::SavePlayer(c.tx(), *player);
  CountCondition(c, content, kObtainGoldCount, 0, takings);
  AddRankScore(c.tx(), content, c.userId(), RankAction::kCoinsEarned, takings, c.gmt());
  Json out = CashierAnswer(c, *player, 0);
  out["gain"] = takings;
  return Message::Ok(std::move(out));
}

// Shared by both: the offer's level and price; a wrapping for ever or a pack of units.
Message Buy(Context& c, const GameContent& content, int subtype) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto id = IntParam(c, 1);
  if (!id) return BadParameter("parameter 2 is not an item id");
  if (!IntParam(c, 2)) return BadParameter("parameter 3 is not a second");
  std::optional<std::int64_t> forever = std::int64_t(0);
  if (subtype == kWrappingSubtype) forever = IntParam(c, 3);
  if (!forever || (*forever != 0 && *forever != 1)) return BadParameter("parameter 4 is not 0 or 1");
  const WrapperGiftOffer* offer = content.goods().Offer(int(*id));
  if (!offer || *id / 10000 != subtype) return Refuse(codes::kNotForSale, "the item is not sold here");
  if (*forever == 1 && !offer->forever) return Refuse(codes::kNotForSale, "the wrapping is not sold for ever");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  if (player->level < offer->level) return Refuse(codes::kLevelTooLow, "the level is too low");
  const Cost price = *forever == 1 ? *offer->forever : offer->pack;
  Json record;
  if (subtype == kWrappingSubtype) {
    store::OwnedWrapper w = store::FindWrapper(c.tx(), c.userId(), *id).value_or(store::OwnedWrapper{*id, 0, false});
    if (*forever == 1 && w.isUnlock) return Refuse(codes::kBoughtForEver, "the wrapping is yours for ever already");
    if (*forever == 1) w.isUnlock = true;
    else if (w.count + offer->packUnits > kGoodsMaxAmount) return GoodsTooMuch();
    else w.count += offer->packUnits;
    if (int code = CheckFunds(c.tx(), *player, {price})) return Refuse(code, "the price is not held");
    Charge(c.tx(), content, *player, {price}, c.gmt());
    store::SaveWrapper(c.tx(), c.userId(), w);
    record = WrapperJson(c.userId(), w);
  } else {
    store::OwnedGift g = store::FindGift(c.tx(), c.userId(), *id).value_or(store::OwnedGift{*id, 0});
    if (g.count + offer->packUnits > kGoodsMaxAmount) return GoodsTooMuch();
    g.count += offer->packUnits;
    if (int code = CheckFunds(c.tx(), *player, {price})) return Refuse(code, "the price is not held");
    Charge(c.tx(), content, *player, {price}, c.gmt());
    store::SaveGift(c.tx(), c.userId(), g);
    record = GiftJson(c.userId(), g);
  }
  return Message::Ok(Json{{"goods", std::move(record)}, {"token", player->token}, {"money", player->money}});
}

}  // namespace

void RegisterGoodsApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("goods.onShelf", Access::kSession, [content](Context& c) { return OnShelf(c, *content); });
  api.Register("goods.onSell", Access::kSession, [content](Context& c) { return OnSell(c, *content); });
  api.Register("goods.offShelf", Access::kSession, [content](Context& c) { return OffShelf(c, *content); });
  api.Register("goods.getExp", Access::kSession, [content](Context& c) { return GetExp(c, *content); });
  api.Register("goods.sellUpSpeed", Access::kSession, [content](Context& c) { return SellUpSpeed(c, *content); });
  api.Register("goods.sell", Access::kSession, [content](Context& c) { return GoodsSell(c, *content); });
  api.Register("goods.recycleCashier", Access::kSession,
               [content](Context& c) { return RecycleCashier(c, *content); });
  api.Register("goods.buyWrapper", Access::kSession,
               [content](Context& c) { return Buy(c, *content, kWrappingSubtype); });
  api.Register("goods.buyGift", Access::kSession, [content](Context& c) { return Buy(c, *content, kGiftSubtype); });
}

}  // namespace server
