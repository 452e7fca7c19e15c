/*
 * Reads three config tables into maps keyed by id and answers shelf, offer and price lookups from
 * them. FromJson fills all the maps in one pass and throws ContentError on a bad row, so a caller
 * gets a complete object or none. The other lookups are const finds, and UnitPrice joins the sell
 * rows with the store bonuses.
 */
#include "server/api/goods_content.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "server/api/content_reader.h"

namespace server {
namespace {

using namespace content;

// An entity that ParseCost cannot read becomes a ContentError here, with w naming the place in the
// table.
Cost PriceOf(const std::string& entity, std::int64_t amount, const std::string& w) {
  auto cost = ParseCost(entity, amount);
  if (!cost) throw ContentError(w + " names no currency or item");
  return *cost;
}

}  // namespace

const std::vector<std::string>& GoodsContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_item_flowersellConfig", "Bm_building_flowershelfConfig",
                                                  "Module_item_storeConfig"};
  return kNames;
}

GoodsContent GoodsContent::FromJson(const MapContent::Tables& tables) {
  GoodsContent out;
  const Json& sells = Rows(tables, "Bm_item_flowersellConfig");
  for (std::size_t i = 0; i < sells.size(); ++i) {
    const std::string w = At("Bm_item_flowersellConfig", i);
    SellRow r;
    r.goodsId = int(Int(sells[i], "goodsId", w, 1));
    r.price = int(Int(sells[i], "price", w));
    // UnitPrice divides by this rate, so a zero must not get through.
    r.rate = int(Int(sells[i], "itemIncreaseRate", w, 1));
    r.sellTime = int(Int(sells[i], "sellTime", w));
    // emplace leaves an existing key alone, so the first of several rows for the same goods wins;
    // shelves, bonuses and offers follow the same rule.
    out.sells_.emplace(r.goodsId, r);
  }
  const Json& shelves = Rows(tables, "Bm_building_flowershelfConfig");
  for (std::size_t i = 0; i < shelves.size(); ++i) {
    const std::string w = At("Bm_building_flowershelfConfig", i);
    out.shelves_.emplace(int(Int(shelves[i], "itemDefId", w, 1)), int(Int(shelves[i], "count", w)));
  }
  const Json& store = Rows(tables, "Module_item_storeConfig");
  for (std::size_t i = 0; i < store.size(); ++i) {
    const std::string w = At("Module_item_storeConfig", i);
    const Json& r = store[i];
    int id = int(Int(r, "itemDefId", w, 1));
    double bonus = r.contains("priceForSale") ? Real(r, "priceForSale", w) : 0.0;
    // Written as a negated comparison so that NaN is refused along with negative numbers.
    if (!(bonus >= 0)) throw ContentError(w + ".priceForSale is negative");
    // Stored before the store type is looked at, so items of other store types have a bonus entry
    // too, even if it is 0.
    out.bonus_.emplace(id, bonus);
    if (IntOr(r, "storeType", w, 1) != 2) continue;
    // Dropping the last four digits leaves the subtype: 50010003 / 10000 = 5001, a wrapping.
    int subtype = id / 10000;
    if (subtype != kWrappingSubtype && subtype != kGiftSubtype)
      throw ContentError(w + ": store type 2 sells only wrappings and gifts");
    WrapperGiftOffer o;
    o.itemDefId = id;
    o.level = int(IntOr(r, "level", w, 0));
    o.pack = PriceOf(Text(r, "moneyType", w), Int(r, "priceBase", w), w + ".moneyType");
    o.packUnits = int(Int(r, "count", w));
    o.priceForSale = bonus;
    if (subtype == kWrappingSubtype && r.contains("packingUnlockPrices")) {
      const Json& prices = List(r, "packingUnlockPrices", w);
      // Only the first unlock price counts. An empty list or a price below 1 leaves forever unset.
      if (!prices.empty()) {
        const std::string wp = At(w + ".packingUnlockPrices", 0);
        std::int64_t price = Int(prices[0], "price", wp);
        if (price >= 1) o.forever = PriceOf(Text(prices[0], "entityId", wp), price, wp + ".entityId");
      }
    }
    out.offers_.emplace(id, o);
  }
  return out;
}

// The pointer leads into the map, so it must not outlive this object.
const SellRow* GoodsContent::Sell(int goodsId) const {
  auto it = sells_.find(goodsId);
  return it == sells_.end() ? nullptr : &it->second;
}

std::optional<int> GoodsContent::ShelfCount(int standDefId) const {
  auto it = shelves_.find(standDefId);
  if (it == shelves_.end()) return std::nullopt;
  return it->second;
}

const WrapperGiftOffer* GoodsContent::Offer(int itemDefId) const {
  auto it = offers_.find(itemDefId);
  return it == offers_.end() ? nullptr : &it->second;
}

// With price 10, rate 4, a wrapping bonus of 0.25 and one gift bonus of 6, the result is 10 +
// ceil(2.5) + ceil(1.5) = 15.
int GoodsContent::UnitPrice(int goodsId, int wrapperId, const std::vector<int>& gifts) const {
  const SellRow* row = Sell(goodsId);
  if (!row) return 0;
  std::int64_t price = row->price;
  if (auto it = bonus_.find(wrapperId); it != bonus_.end()) {
    // Single precision decides the rounding: price 100 with bonus 0.07 gives exactly 7 here, while
    // doubles give slightly more than 7 and would round up to 8.
    float f = float(row->price) * float(it->second);
    price += std::max<std::int64_t>(1, std::int64_t(std::ceil(f)));
  }
  // A gift's share does not depend on the goods' price, and a gift listed twice is added twice.
  for (int gift : gifts)
    if (auto it = bonus_.find(gift); it != bonus_.end()) {
      float g = float(it->second) / float(row->rate);
      price += std::max<std::int64_t>(1, std::int64_t(std::ceil(g)));
    }
  return int(std::min<std::int64_t>(price, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace server
