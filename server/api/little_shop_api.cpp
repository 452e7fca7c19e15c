// The little shop and its hired partner ("flowerShop.*"), decided by the server: the stock, its
// prices and period come from the shop's table row, the slots from the slots bought and the
// friends the server counts, the hire from the partner row. A refusal changes nothing.
//
// "flowerShop.getShopInfo" [user id, friend count, second]: the shop, with a new stock when the
//   period of the last one ended (or none was made) and goods for slots opened since.
// "flowerShop.buyItem" [user id, slot, second]: pays the slot's price (a lucky bundle's from its
//   row) and adds its goods past the depot's limit, as the client adds them.
// "flowerShop.buyCounter" [user id, second]: the next slot for counterBuyCosts diamonds.
// "flowerShop.flushCounter" [user id, second]: a new stock at once for refreshCost diamonds.
// "flowerShop.getPartnerInfo" [user id, second]: the partner, on his free trial at first.
// "flowerShop.employPartnerTime" [user id, seconds, 1 diamonds | 0 coupons, second]: hires him
//   by an offer of the row once the hire or trial ended.
// "flowerShop.partner" [user id, [item ids], second]: while hired, out of his cooldown and with
//   every batch bought, he brings purchaseCount batches of the goods chosen.
// "flowerShop.getPartnerItem" [user id, batch, second]: pays a batch and adds its goods; buying
//   the last one starts the cooldown.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/grants.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/store/little_shop.h"
#include "server/store/social.h"
#include "server/store/players.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// Keys for FeatureLevel, which gives the player level that opens each feature; OpenShop and
// OpenPartner refuse below it.
constexpr int kLittleShopFeature = 17000037, kPartnerFeature = 17000042;
// Trade goods with moneyType 2 are priced in the diamond id, all others in the coin id. Slots and
// batches store the id as a number, and buying turns it back into text for ParseCost.
constexpr std::int64_t kCoinPriceId = 741111000001, kDiamondPriceId = 741010000001;
// The largest signed 32-bit value. Price totals of trade goods are multiplied in 64 bits first and
// then cut to this cap.
constexpr std::int64_t kLittleShopMaxAmount = 2147483647;

// The friends the server counts: the players the caller follows who follow back.
std::int64_t FriendsOf(store::Transaction& tx, std::int64_t userId) {
  std::int64_t n = 0;
  // Makes one Follows lookup per followed player, so the cost grows with the length of the
  // caller's follow list.
  for (std::int64_t other : store::Following(tx, userId)) n += store::Follows(tx, other, userId) ? 1 : 0;
  return n;
}

// One random source for all the handlers. Each draw changes the engine's state, so both methods
// hold the mutex while drawing.
class ShopDice {
 public:
  // Seed 0 takes a seed from random_device; another seed repeats the same sequence of draws,
  // provided the calls come in the same order.
  explicit ShopDice(std::uint64_t seed) : engine_(seed ? seed : std::random_device{}()) {}
  // Both ends are included. The distribution requires lo <= hi, so a reversed range shrinks to lo:
  // Int(5, 3) gives 5.
  std::int64_t Int(std::int64_t lo, std::int64_t hi) {
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<std::int64_t>(lo, std::max(lo, hi))(engine_);
  }
  // Equal or reversed bounds return lo without using up a draw.
  double Real(double lo, double hi) {
    std::lock_guard lock(mutex_);
    return hi > lo ? std::uniform_real_distribution<double>(lo, hi)(engine_) : lo;
  }

 private:
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

// Copied into each registered handler. The copies point at the same content and dice, and keep
// both alive as long as a handler exists.
struct ShopShared {
  std::shared_ptr<const GameContent> content;
  std::shared_ptr<ShopDice> dice;
};

std::int64_t ShopInt(const Json& record, const char* name) { return IntOf(record, name); }

// Friend slots open one by one while the friends counted reach the next step's requirement.
std::int64_t FriendSlots(const LittleShopStallRow& row, std::int64_t friends) {
  std::int64_t open = 0;
  if (row.counterFriendRequires.empty()) return 0;
  while (open < row.counterFriendLimit) {
    // Steps past the end of the list reuse its last requirement. With requirements 1 and 3, a
    // limit of 4 and 2 friends, one slot opens; with 3 friends all four do.
    const std::size_t i = std::min<std::size_t>(std::size_t(open), row.counterFriendRequires.size() - 1);
    if (friends < row.counterFriendRequires[i]) break;
    ++open;
  }
  return open;
}

// Reads the counts in the shop record, so costCount and friendCount must be updated before
// FillSlots runs. A base of 4 with 2 slots bought and 1 opened by friends makes 7.
std::int64_t SlotCount(const LittleShopStallRow& row, const Json& shop) {
  return row.counterBase + ShopInt(shop, "costCount") + ShopInt(shop, "friendCount");
}

// One slot's goods: a lucky bundle of the row's lucky shop in the first slot when one is open at
// the player's level, else tradable goods open at that level, priced per unit from their trade row.
Json MakeSlot(const ShopShared& s, const LittleShopStallRow& row, const store::Player& player, std::int64_t position) {
  const LittleShopContent& shop = s.content->littleShop();
  // Position 0 is filled only while the list is empty, so a lucky bundle can come only with a new
  // stock, not with a slot opened later.
  if (position == 0 && row.luckyShopId > 0) {
    std::vector<const LittleShopLuckyGoods*> open;
    std::int64_t weights = 0;
    for (const LittleShopLuckyGoods& g : shop.lucky())
      if (g.luckyShopId == row.luckyShopId && g.level <= player.level && g.weight > 0) {
        open.push_back(&g);
        weights += g.weight;
      }
    if (!open.empty()) {
      // Weighted pick: the roll loses each weight in turn, and the row that brings it to 0 or
      // below wins. With weights 3 and 5, a roll of 4 leaves 1 after the first row and -4 after
      // the second, so the second is picked; rolls 1 to 3 pick the first.
      std::int64_t roll = s.dice->Int(1, weights);
      const LittleShopLuckyGoods* pick = open.back();
      for (const LittleShopLuckyGoods* g : open)
        if ((roll -= g->weight) <= 0) {
          pick = g;
          break;
        }
      // Type 1 tells BuyItem to look the bundle up again by its id; the price stored here is what
      // the shop answer shows.
      return Json{{"id", pick->luckyGoodsId}, {"type", 1},         {"count", pick->count},
                  {"priceId", std::stoll(pick->moneyType)},        {"priceCount", pick->cost}, {"status", 0}};
    }
  }
  std::vector<const TradeGoods*> open;
  // Goods whose item has no definition in the content are passed over, as their level cannot be
  // checked.
  for (const TradeGoods& g : shop.goods())
    if (const ItemDef* def = s.content->Item(g.itemDefId); def && def->unlockLv <= player.level) open.push_back(&g);
  // Null tells FillSlots that nothing can be offered at this level; it also keeps the draw below
  // from indexing an empty list.
  if (open.empty()) return Json();
  const TradeGoods* pick = open[std::size_t(s.dice->Int(0, std::int64_t(open.size()) - 1))];
  const std::int64_t count = s.dice->Int(row.countLow, row.countHigh);
  // The unit price is rounded before it is multiplied, and is at least 1. A low limit of 25 with
  // parameter 1.5 gives 37.5, rounded to 38, so 10 units cost 380.
  const std::int64_t unit = std::max<std::int64_t>(1, std::llround(double(pick->priceLimitLow) * row.priceParameter));
  return Json{{"id", pick->itemDefId},
              {"type", 0},
              {"count", count},
              {"priceId", pick->moneyType == 2 ? kDiamondPriceId : kCoinPriceId},
              {"priceCount", std::min(kLittleShopMaxAmount, unit * count)},
              {"status", 0}};
}

// Goods for every open slot that has none (all of them for a new stock).
void FillSlots(const ShopShared& s, const LittleShopStallRow& row, const store::Player& player, Json& shop) {
  Json& list = shop["flowerItemList"];
  if (!list.is_object()) list = Json::object();
  // The list's size is the next free position, because slots are added in order and sold ones stay
  // in the list. Existing goods are therefore left alone.
  for (std::int64_t k = std::int64_t(list.size()); k < SlotCount(row, shop); ++k) {
    Json slot = MakeSlot(s, row, player, k);
    // Stopping here keeps the keys free of gaps; the positions left over are tried again on the
    // next fill.
    if (slot.is_null()) break;
    list[std::to_string(k)] = std::move(slot);
  }
}

// The list has to be emptied before FillSlots, which only adds positions beyond those present.
// Setting lastTime starts a full new period, and sold marks go with the old list.
void NewStock(const ShopShared& s, const LittleShopStallRow& row, const store::Player& player, Json& shop, std::int64_t now) {
  shop["lastTime"] = now;
  shop["flowerItemList"] = Json::object();
  FillSlots(s, row, player, shop);
}

// What a shop handler works on. OpenShop refuses when there is no row, so handlers use the pointer
// without a null test; changes to shop stay in memory until SaveLittleShop.
struct ShopCall {
  store::Player player;
  const LittleShopStallRow* row = nullptr;
  Json shop;
};

// The caller, the row, the level and the shop as stored (a new one, not yet saved, when none is).
std::variant<ShopCall, Message> OpenShop(Context& c, const ShopShared& s) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  ShopCall call{std::get<store::Player>(loaded), nullptr, Json()};
  const auto& row = s.content->littleShop().stall();
  if (!row) return Refuse(codes::kLittleShopNoRow, "the little shop has no table row");
  call.row = &*row;
  if (call.player.level < s.content->map().FeatureLevel(kLittleShopFeature))
    return Refuse(codes::kLittleShopLocked, "the little shop opens at a higher level");
  auto stored = store::LoadLittleShop(c.tx(), c.userId());
  // A new record has lastTime 0 and no goods, so StockEnded holds for it and the first getShopInfo
  // makes its stock.
  call.shop = stored ? *stored
                     : Json{{"userId", c.userId()}, {"typeId", 0}, {"flowerItemList", Json::object()}, {"lastTime", 0},
                            {"costCount", 0}, {"friendCount", 0}};
  return call;
}

// The period ends on the exact second: a stock made at 1000 with a refreshCd of 600 has ended at
// 1600. An empty list counts as ended too, so a stock that could not be filled is tried again.
bool StockEnded(const ShopCall& call, std::int64_t now) {
  return ShopInt(call.shop, "lastTime") + call.row->refreshCd <= now || call.shop["flowerItemList"].empty();
}

// Saving before answering means that the goods the client sees are the ones buyItem will find.
Message ShopAnswer(Context& c, const ShopCall& call) {
  store::SaveLittleShop(c.tx(), c.userId(), call.shop);
  return Message::Ok(Json{{"flowerShop", call.shop}});
}

Message GetShopInfo(Context& c, const ShopShared& s) {
  auto opened = OpenShop(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  ShopCall& call = std::get<ShopCall>(opened);
  // The friend count the client sends is not trusted: the server counts the friends itself.
  const std::int64_t friends = FriendsOf(c.tx(), c.userId());
  // Taking the larger count means that slots once opened by friends stay open when friends are
  // lost. It must be set before the stock is filled, because SlotCount reads it.
  call.shop["friendCount"] = std::max(ShopInt(call.shop, "friendCount"), FriendSlots(*call.row, friends));
  if (StockEnded(call, c.gmt())) NewStock(s, *call.row, call.player, call.shop, c.gmt());
  else FillSlots(s, *call.row, call.player, call.shop);
  return ShopAnswer(c, call);
}

// Works through checks in order (slot, period, sold mark, price, funds), then grants, charges,
// marks the slot sold and saves. The slot stays in the list with status 1, so positions do not
// shift.
Message BuyItem(Context& c, const ShopShared& s) {
  auto index = IntParam(c, 1);
  if (!index || *index < 0) return BadParameter("parameter 2 is not a slot");
  auto opened = OpenShop(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  ShopCall& call = std::get<ShopCall>(opened);
  // Only refuses and does not restock: the client must fetch the new stock first, or the slot
  // number would mean goods it has not seen.
  if (StockEnded(call, c.gmt())) return Refuse(codes::kLittleShopStockEnded, "the stock's period has ended");
  Json& list = call.shop["flowerItemList"];
  if (*index >= std::int64_t(list.size())) return Refuse(codes::kLittleShopNoSuchSlot, "no goods at that slot");
  Json& slot = *std::next(list.begin(), *index);
  if (ShopInt(slot, "status") == 1) return Refuse(codes::kLittleShopSoldOut, "the goods are sold already");
  std::string priceId = std::to_string(slot.value("priceId", std::int64_t(0)));
  std::int64_t priceCount = ShopInt(slot, "priceCount");
  Json goods;
  if (ShopInt(slot, "type") == 1) {
    const LittleShopLuckyGoods* lucky = s.content->littleShop().Lucky(int(ShopInt(slot, "id")));
    if (!lucky) return Refuse(codes::kLittleShopNoSuchSlot, "the lucky goods have no row");
    // A bundle is charged by its current row, not by the price in the slot. The row also holds the
    // currency id as text, which keeps any leading zeros the slot's number would drop.
    priceId = lucky->moneyType, priceCount = lucky->cost;
    goods = Json{{lucky->itemId, lucky->count}};
  } else {
    // Builds the goods key from a prefix and the id padded to eight digits: 2345 becomes
    // 100002345, then 00002345, giving 0720100002345. The padding holds for ids below 100000000.
    goods = Json{{"07201" + std::to_string(100000000 + ShopInt(slot, "id")).substr(1), ShopInt(slot, "count")}};
  }
  auto price = ParseCost(priceId, priceCount);
  if (!price) return Refuse(codes::kLittleShopNoRow, "the slot's price names no currency or item");
  if (int code = CheckFunds(c.tx(), call.player, {*price})) return Refuse(code, "the price is not held");
  // Granting can still refuse, so it comes before the charge and the sold mark; the funds were
  // checked above so that the charge can follow.
  if (auto refusal = GrantAll(c, *s.content, call.player, goods, 1, DepotRule::kPastLimit)) return *refusal;
  Charge(c.tx(), *s.content, call.player, {*price}, c.gmt());
  slot["status"] = 1;
  store::SaveLittleShop(c.tx(), c.userId(), call.shop);
  return Message::Ok(Json{{"status", true}});
}

Message BuyCounter(Context& c, const ShopShared& s) {
  auto opened = OpenShop(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  ShopCall& call = std::get<ShopCall>(opened);
  const std::int64_t bought = ShopInt(call.shop, "costCount");
  if (bought >= call.row->counterBuyLimit) return Refuse(codes::kLittleShopSlotLimit, "every slot is bought");
  const auto& costs = call.row->counterBuyCosts;
  if (costs.empty()) return Refuse(codes::kLittleShopNoRow, "the row prices no slot");
  // Slots beyond the price list cost its last entry: with costs 10 and 20, the first slot costs 10
  // and the second and later ones 20. The empty check above keeps size() - 1 from wrapping.
  const Cost price{Cost::kDiamonds, 0, costs[std::min<std::size_t>(std::size_t(bought), costs.size() - 1)]};
  if (int code = CheckFunds(c.tx(), call.player, {price})) return Refuse(code, "the slot's diamonds are not held");
  Charge(c.tx(), *s.content, call.player, {price}, c.gmt());
  call.shop["costCount"] = bought + 1;
  // costCount is already raised here, so the new slot gets goods at once. In a running period only
  // the missing slots are filled; an ended one is replaced whole, with a new lastTime.
  if (StockEnded(call, c.gmt())) NewStock(s, *call.row, call.player, call.shop, c.gmt());
  else FillSlots(s, *call.row, call.player, call.shop);
  return ShopAnswer(c, call);
}

// Replaces the stock whether or not its period has ended, and unsold goods are lost. The next free
// restock is counted from this moment, since NewStock resets lastTime.
Message FlushCounter(Context& c, const ShopShared& s) {
  if (auto refusal = CheckClientSecond(c, 1)) return *refusal;
  auto opened = OpenShop(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  ShopCall& call = std::get<ShopCall>(opened);
  const Cost price{Cost::kDiamonds, 0, call.row->refreshCost};
  if (int code = CheckFunds(c.tx(), call.player, {price})) return Refuse(code, "the restock's diamonds are not held");
  Charge(c.tx(), *s.content, call.player, {price}, c.gmt());
  NewStock(s, *call.row, call.player, call.shop, c.gmt());
  return ShopAnswer(c, call);
}

struct PartnerCall {
  store::Player player;
  const PartnerRow* row = nullptr;
  Json partner;
};

// Partner counterpart of OpenShop: gives the player, the row and the stored or new record. A new
// record exists only in memory until a handler saves it, so a call that ends in a refusal does not
// start the trial for good.
std::variant<PartnerCall, Message> OpenPartner(Context& c, const ShopShared& s) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  PartnerCall call{std::get<store::Player>(loaded), nullptr, Json()};
  if (call.player.level < s.content->map().FeatureLevel(kPartnerFeature))
    return Refuse(codes::kLittleShopLocked, "the partner comes at a higher level");
  auto stored = store::LoadPartner(c.tx(), c.userId());
  call.row = s.content->littleShop().Partner(stored ? std::to_string(IntOf(*stored, "partnerId")) : "");
  if (!call.row) return Refuse(codes::kLittleShopNoRow, "the partner has no table row");
  // The first look at the partner starts his free trial.
  call.partner = stored ? *stored
                        : Json{{"userId", c.userId()},
                               {"partnerId", std::stoi(call.row->partnerId)},
                               {"expireTime", c.gmt() + call.row->freetime},
                               {"partnerItemList", Json::object()},
                               {"partnerCd", 0},
                               {"isFreeMode", 0}};
  return call;
}

// Saves even when nothing was changed, which is how getPartnerInfo fixes the start of a new trial.
Message PartnerAnswer(Context& c, const PartnerCall& call) {
  store::SavePartner(c.tx(), c.userId(), call.partner);
  return Message::Ok(Json{{"partnerShop", call.partner}});
}

// True while a batch is unbought. An empty or absent list gives false, so a new partner can be
// sent out at once.
bool BatchesWaiting(const Json& partner) {
  const Json& list = partner.contains("partnerItemList") ? partner["partnerItemList"] : Json::object();
  return std::any_of(list.begin(), list.end(), [](const Json& b) { return IntOf(b, "status") != 1; });
}

Message GetPartnerInfo(Context& c, const ShopShared& s) {
  auto opened = OpenPartner(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  return PartnerAnswer(c, std::get<PartnerCall>(opened));
}

// Hires by an exact offer: the seconds sent must equal those of a row entry, and the cost is read
// from that entry. Cooldown and unbought batches are left as they are, so a new hire does not
// clear them.
Message EmployPartnerTime(Context& c, const ShopShared& s) {
  auto seconds = IntParam(c, 1);
  auto type = IntParam(c, 2);
  if (!seconds || *seconds <= 0) return BadParameter("parameter 2 is not a hire length");
  if (!type || (*type != 0 && *type != 1)) return BadParameter("parameter 3 is not a cost type");
  auto opened = OpenPartner(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  PartnerCall& call = std::get<PartnerCall>(opened);
  // The hire is over at expireTime itself, matching SendPartner, which refuses from that same
  // second. Hires therefore cannot overlap or be stacked.
  if (c.gmt() < IntOf(call.partner, "expireTime")) return Refuse(codes::kPartnerStillHired, "the hire still runs");
  const auto& offers = *type == 1 ? call.row->prices : call.row->coupons;
  auto offer = std::find_if(offers.begin(), offers.end(), [&](const HireOffer& o) { return o.seconds == *seconds; });
  if (offer == offers.end()) return Refuse(codes::kPartnerNoSuchOffer, "the row offers no such hire");
  auto price = *type == 1 ? std::optional<Cost>(Cost{Cost::kDiamonds, 0, offer->cost})
                          : ParseCost(call.row->couponId, offer->cost);
  if (!price) return Refuse(codes::kPartnerNoSuchOffer, "the row's coupon names no item");
  if (int code = CheckFunds(c.tx(), call.player, {*price})) return Refuse(code, "the hire's price is not held");
  Charge(c.tx(), *s.content, call.player, {*price}, c.gmt());
  call.partner["expireTime"] = c.gmt() + *seconds;
  // Stays 0 through the trial and becomes 1 with the first paid hire.
  call.partner["isFreeMode"] = 1;
  store::SavePartner(c.tx(), c.userId(), call.partner);
  return Message::Ok(Json{{"status", true}});
}

// Checks the hire, the cooldown and the old batches before looking at the goods, and resolves
// every id before building the list, so one refused item leaves the stored batches untouched.
Message SendPartner(Context& c, const ShopShared& s) {
  const Json* items = ParamOf(c, 1);
  if (!items || !items->is_array() || items->empty() || items->size() > 16)
    return BadParameter("parameter 2 is not a list of item ids");
  auto opened = OpenPartner(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  PartnerCall& call = std::get<PartnerCall>(opened);
  const std::int64_t now = c.gmt();
  if (now >= IntOf(call.partner, "expireTime")) return Refuse(codes::kPartnerNotHired, "the partner is not hired");
  if (now < IntOf(call.partner, "partnerCd")) return Refuse(codes::kPartnerResting, "the partner rests");
  // The new list replaces the old one below, so batches not yet bought would be lost without this
  // check.
  if (BatchesWaiting(call.partner)) return Refuse(codes::kPartnerBatchesWaiting, "batches still wait to be bought");
  std::vector<const TradeGoods*> goods;
  for (const Json& id : *items) {
    if (!id.is_number_integer()) return BadParameter("parameter 2 holds no item id");
    const TradeGoods* g = s.content->littleShop().Goods(int(id.get<std::int64_t>()));
    // An id with no trade row gives a null definition and is refused by the same test as one above
    // the player's level.
    const ItemDef* def = g ? s.content->Item(g->itemDefId) : nullptr;
    if (!def || def->unlockLv > call.player.level)
      return Refuse(codes::kPartnerGoodsRefused, "item " + id.dump() + " cannot be fetched");
    goods.push_back(g);
  }
  Json list = Json::object();
  for (int k = 0; k < call.row->purchaseCount; ++k) {
    // The goods are dealt in turn: two items and five batches give A, B, A, B, A. When more items
    // are chosen than there are batches, the extra ones are not brought.
    const TradeGoods* g = goods[std::size_t(k) % goods.size()];
    const std::int64_t count = s.dice->Int(call.row->countLow, call.row->countHigh);
    // Drawn anew for each batch, so two batches of the same item can differ in unit price as well
    // as in count.
    const double factor = s.dice->Real(call.row->priceLow, call.row->priceHigh);
    const std::int64_t unit = std::max<std::int64_t>(1, std::llround(double(g->priceLimitLow) * factor));
    list[std::to_string(k)] = Json{{"itemId", g->itemDefId},
                                   {"count", count},
                                   {"priceId", g->moneyType == 2 ? kDiamondPriceId : kCoinPriceId},
                                   {"priceCount", std::min(kLittleShopMaxAmount, unit * count)},
                                   {"status", 0}};
  }
  call.partner["partnerItemList"] = std::move(list);
  return PartnerAnswer(c, call);
}

// Does not test the hire, so batches already brought can still be bought after it ends. Each batch
// is charged at the price fixed when the partner was sent.
Message GetPartnerItem(Context& c, const ShopShared& s) {
  auto index = IntParam(c, 1);
  if (!index || *index < 0) return BadParameter("parameter 2 is not a batch");
  auto opened = OpenPartner(c, s);
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  PartnerCall& call = std::get<PartnerCall>(opened);
  Json& list = call.partner["partnerItemList"];
  // A record without a list yields null here, which is refused like a position out of range.
  if (!list.is_object() || *index >= std::int64_t(list.size()))
    return Refuse(codes::kPartnerNoSuchBatch, "no batch at that position");
  Json& batch = *std::next(list.begin(), *index);
  if (IntOf(batch, "status") == 1) return Refuse(codes::kPartnerNoSuchBatch, "the batch is bought already");
  auto price = ParseCost(std::to_string(batch.value("priceId", std::int64_t(0))), IntOf(batch, "priceCount"));
  if (!price) return Refuse(codes::kLittleShopNoRow, "the batch's price names no currency or item");
  if (int code = CheckFunds(c.tx(), call.player, {*price})) return Refuse(code, "the batch's price is not held");
  const Json goods{{"07201" + std::to_string(100000000 + IntOf(batch, "itemId")).substr(1), IntOf(batch, "count")}};
  if (auto refusal = GrantAll(c, *s.content, call.player, goods, 1, DepotRule::kPastLimit)) return *refusal;
  Charge(c.tx(), *s.content, call.player, {*price}, c.gmt());
  batch["status"] = 1;
  // Must come after the batch is marked, or the last one would still count as waiting and the
  // cooldown would not start. With three batches, the third purchase sets partnerCd, whatever the
  // order of buying.
  if (!BatchesWaiting(call.partner)) call.partner["partnerCd"] = c.gmt() + call.row->partnerCd;
  store::SavePartner(c.tx(), c.userId(), call.partner);
  return Message::Ok(Json{{"status", true}});
}

}  // namespace

void RegisterLittleShopApis(Api& api, const GameApiOptions& options) {
  // The dice are made once per registration, so all eight handlers draw from a single sequence.
  ShopShared s{options.content, std::make_shared<ShopDice>(options.randomSeed)};
  // Adapts a plain handler function to the Api's callback. The callback holds its own copy of s,
  // because the local one is gone once registration returns.
  auto on = [&api, s](const char* name, Message (*handler)(Context&, const ShopShared&)) {
    api.Register(name, Access::kSession, [s, handler](Context& c) { return handler(c, s); });
  };
  on("flowerShop.getShopInfo", GetShopInfo);
  on("flowerShop.buyItem", BuyItem);
  on("flowerShop.buyCounter", BuyCounter);
  on("flowerShop.flushCounter", FlushCounter);
  on("flowerShop.getPartnerInfo", GetPartnerInfo);
  on("flowerShop.employPartnerTime", EmployPartnerTime);
  on("flowerShop.partner", SendPartner);
  on("flowerShop.getPartnerItem", GetPartnerItem);
}

}  // namespace server
