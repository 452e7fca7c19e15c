// The guild shop ("shop.*CocRandomShop*"): each member's shelf of goods drawn by weight, without
// repeats, from the guild goods table (shelfCount of them); a shelf intervalValue seconds after
// its draw is due and drawn again when next asked for. Every call is [user, ...] for the
// session's user, a guild member (else {status 17}). Answers:
//   shop.getCocRandomShopList [user]     {status 1, randomShop: the shelf}
//   shop.buyCocRandomShop [user, goods]  {status 1}: goods on the shelf and for sale, at the
//                                        player's level, paid in its currency (guild money,
//                                        coins or diamonds), granted past the depot's limit;
//                                        sold out after. Refused: 31060 not on the shelf or sold
//                                        out (or the shelf is due), 31061 the level, 31062 the price
//   shop.resetCocRandomShopCount [user]  {status 1, randomShop: a new shelf} for the shop's cost
//                                        in diamonds; 30500 when short
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/grants.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/store/guild.h"
#include "server/store/guild_gifts.h"
#include "server/store/guild_shop.h"
#include "server/store/players.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr int kShopSuccess = 1, kShopNotInCoc = 17;
constexpr std::int64_t kCocMoneyModule = 18, kCocMoneyItem = 18000001;

struct CocShopShared {
  std::shared_ptr<const GameContent> content;
  std::shared_ptr<OrderDice> dice;
};

Message ShopStatus(int status, Json more = Json::object()) {
  Json out{{"status", status}};
  for (auto it = more.begin(); it != more.end(); ++it) out[it.key()] = it.value();
  return Message::Ok(std::move(out));
}

// A new shelf: shelfCount goods (all when fewer) drawn by weight without repeats.
Json ShopDraw(const GuildGiftsContent& rules, OrderDice& dice, std::int64_t userId, std::int64_t now) {
  const GuildShopRow* shop = rules.shop();
  std::vector<const GuildGoodsRow*> pool;
  for (const GuildGoodsRow& g : rules.goods())
    if (shop && g.luckyShopId == shop->luckyShopId && g.weight > 0) pool.push_back(&g);
  Json goods = Json::object();
  const std::int64_t wanted = shop ? shop->shelfCount : 0;
  for (std::int64_t n = 0; n < wanted && !pool.empty(); ++n) {
    std::int64_t total = 0;
    for (const GuildGoodsRow* g : pool) total += g->weight;
    std::int64_t roll = dice.Int(1, total);
    auto pick = pool.begin();
    for (; pick != pool.end(); ++pick) {
      roll -= (*pick)->weight;
      if (roll <= 0) break;
    }
    if (pick == pool.end()) --pick;
    goods[std::to_string((*pick)->luckyGoodsId)] = 0;
    pool.erase(pick);
  }
  return Json{{"userId", userId}, {"typeId", shop ? shop->luckyShopId : 0}, {"itemIdList", std::move(goods)},
              {"lastTime", now}};
}

bool ShopDue(const GuildGiftsContent& rules, const Json& shelf, std::int64_t now) {
  const std::int64_t interval = rules.shop() ? rules.shop()->intervalValue : 0;
  return shelf.value("lastTime", std::int64_t{0}) + interval <= now;
}

// The caller's shelf, drawn anew when there is none or it is due.
Json ShopShelf(Context& c, const CocShopShared& s) {
  auto shelf = store::LoadGuildShelf(c.tx(), c.userId());
  if (shelf && !ShopDue(s.content->guildGifts(), *shelf, c.gmt())) return *shelf;
  Json fresh = ShopDraw(s.content->guildGifts(), *s.dice, c.userId(), c.gmt());
  store::SaveGuildShelf(c.tx(), c.userId(), fresh);
  return fresh;
}

Message ShopList(Context& c, const CocShopShared& s) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!store::MemberOf(c.tx(), c.userId())) return ShopStatus(kShopNotInCoc);
  return ShopStatus(kShopSuccess, Json{{"randomShop", ShopShelf(c, s)}});
}

// The module and item of an entity id (module two digits before the last eight).
std::optional<std::pair<std::int64_t, std::int64_t>> ShopEntity(const std::string& id) {
  if (id.size() < 11 || !std::all_of(id.begin(), id.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return std::nullopt;
  return std::make_pair(std::stoll(id.substr(id.size() - 10, 2)), std::stoll(id.substr(id.size() - 8)));
}

Message ShopBuy(Context& c, const CocShopShared& s) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto goodsId = IntParam(c, 1);
  if (!goodsId) return BadParameter("parameter 2 is not a goods id");
  if (!store::MemberOf(c.tx(), c.userId())) return ShopStatus(kShopNotInCoc);
  const GameContent& content = *s.content;
  auto shelf = store::LoadGuildShelf(c.tx(), c.userId());
  const std::string key = std::to_string(*goodsId);
  const GuildGoodsRow* goods = content.guildGifts().Goods(*goodsId);
  if (!shelf || ShopDue(content.guildGifts(), *shelf, c.gmt()) || !goods || !(*shelf)["itemIdList"].contains(key) ||
      (*shelf)["itemIdList"][key] == 1)
    return Message::Fail(codes::kCocGoodsNotOnShelf, "those goods are not for sale on the shelf");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kCocGoodsNotOnShelf, "the session's user has no town");
  if (player->level < goods->level) return Message::Fail(codes::kCocGoodsLevelTooLow, "the goods need a higher level");
  auto price = ShopEntity(goods->moneyType);
  if (!price) return Message::Fail(codes::kCocGoodsNotOnShelf, "the goods have no price");
  if (price->first == kCocMoneyModule && price->second == kCocMoneyItem) {
    const std::int64_t money = store::CocMoney(c.tx(), c.userId());
    if (money < goods->cost) return Message::Fail(codes::kCocGoodsTooDear, "too little guild money");
    store::SetCocMoney(c.tx(), c.userId(), money - goods->cost, c.gmt());
  } else {
    auto cost = ParseCost(goods->moneyType, goods->cost);
    if (!cost) return Message::Fail(codes::kCocGoodsNotOnShelf, "the goods have no price");
    if (CheckFunds(c.tx(), *player, {*cost})) return Message::Fail(codes::kCocGoodsTooDear, "too little to pay");
    Charge(c.tx(), content, *player, {*cost}, c.gmt());
  }
  // The client adds what it bought without the depot check.
  if (auto refusal = GrantEntity(c, content, *player, goods->itemId, goods->count, DepotRule::kPastLimit))
    return *refusal;
  store::SavePlayer(c.tx(), *player);
  (*shelf)["itemIdList"][key] = 1;
  store::SaveGuildShelf(c.tx(), c.userId(), *shelf);
  return ShopStatus(kShopSuccess);
}

Message ShopReset(Context& c, const CocShopShared& s) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!store::MemberOf(c.tx(), c.userId())) return ShopStatus(kShopNotInCoc);
  const GameContent& content = *s.content;
  auto player = store::LoadPlayer(c.tx(), c.userId());
  const GuildShopRow* shop = content.guildGifts().shop();
  if (!player || !shop) return Message::Fail(codes::kCocGoodsNotOnShelf, "the guild has no shop");
  const std::vector<Cost> cost = {{Cost::kDiamonds, 0, shop->cost}};
  if (shop->cost > 0 && CheckFunds(c.tx(), *player, cost))
    return Message::Fail(codes::kCocShopResetShort, "too few diamonds for a new shelf");
  if (shop->cost > 0) Charge(c.tx(), content, *player, cost, c.gmt());
  Json fresh = ShopDraw(content.guildGifts(), *s.dice, c.userId(), c.gmt());
  store::SaveGuildShelf(c.tx(), c.userId(), fresh);
  return ShopStatus(kShopSuccess, Json{{"randomShop", std::move(fresh)}});
}

}  // namespace

void RegisterCocShopApis(Api& api, const GameApiOptions& options) {
  CocShopShared s{options.content, std::make_shared<OrderDice>(options.randomSeed)};
  auto reg = [&api](const char* name, Handler handler) { api.Register(name, Access::kSession, std::move(handler)); };
  reg("shop.getCocRandomShopList", [s](Context& c) { return ShopList(c, s); });
  reg("shop.buyCocRandomShop", [s](Context& c) { return ShopBuy(c, s); });
  reg("shop.resetCocRandomShopCount", [s](Context& c) { return ShopReset(c, s); });
}

}  // namespace server
