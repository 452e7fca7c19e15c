#include "server/api/little_shop_content.h"

#include <algorithm>
#include <tuple>

#include "server/api/content_reader.h"
#include "server/api/params.h"

namespace server {
namespace {

using namespace content;

std::pair<int, int> StallRange(const std::vector<int>& v, const std::string& w) {
  if (v.empty()) return {1, 1};
  const int lo = v[0], hi = v.size() > 1 ? v[1] : v[0];
  if (lo < 1 || hi < lo) throw ContentError(w + " is no range of positive counts");
  return {lo, hi};
}

std::vector<HireOffer> HireOffers(const Json& row, const char* name, const std::string& w) {
  std::vector<HireOffer> out;
  if (!row.contains(name)) return out;
  const Json& list = List(row, name, w);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string wi = At(w + "." + name, i);
    // The client skips an offer whose `days` is no integer; so does the server.
    auto seconds = ParsePositiveId(Text(list[i], "days", wi));
    if (!seconds) continue;
    out.push_back(HireOffer{*seconds, int(Int(list[i], "cost", wi))});
  }
  return out;
}

}  // namespace

const std::vector<std::string>& LittleShopContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_building_stallConfig", "Bm_building_stall_partnerConfig",
                                                  "Bm_item_tradeConfig", "Bm_item_lucky_goodsConfig"};
  return kNames;
}

LittleShopContent LittleShopContent::FromJson(const MapContent::Tables& tables) {
  LittleShopContent out;
  const Json& stalls = Rows(tables, "Bm_building_stallConfig");
  if (!stalls.empty()) {
    const std::string w = At("Bm_building_stallConfig", 0);
    const Json& r = stalls[0];
    LittleShopStallRow s;
    s.buildingDefId = int(Int(r, "buildingDefId", w));
    s.counterBase = int(Int(r, "counterBase", w));
    s.counterBuyLimit = int(Int(r, "counterBuyLimit", w));
    s.counterBuyCosts = IntList(r, "counterBuyCosts", w);
    s.counterFriendLimit = int(Int(r, "counterFriendLimit", w));
    s.counterFriendRequires = IntList(r, "counterFriendRequires", w);
    s.luckyShopId = int(IntOr(r, "luckyShopId", w, 0));
    std::tie(s.countLow, s.countHigh) = StallRange(IntList(r, "normalItemIntervals", w), w + ".normalItemIntervals");
    s.priceParameter = r.contains("normalItemPriceParameter") ? Real(r, "normalItemPriceParameter", w) : 1.0;
    if (!(s.priceParameter > 0)) throw ContentError(w + ".normalItemPriceParameter is not positive");
    s.refreshCd = int(Int(r, "refreshCd", w, 1));
    s.refreshCost = int(Int(r, "refreshCost", w));
    for (int cost : s.counterBuyCosts)
      if (cost < 0) throw ContentError(w + ".counterBuyCosts holds a negative price");
    out.stall_ = s;
  }
  const Json& partners = Rows(tables, "Bm_building_stall_partnerConfig");
  for (std::size_t i = 0; i < partners.size(); ++i) {
    const std::string w = At("Bm_building_stall_partnerConfig", i);
    const Json& r = partners[i];
    PartnerRow p;
    p.partnerId = Text(r, "partnerId", w);
    p.freetime = int(Int(r, "freetime", w));
    p.prices = HireOffers(r, "prices", w);
    p.couponId = r.contains("couponId") ? Text(r, "couponId", w) : "";
    p.coupons = HireOffers(r, "couponCosts", w);
    p.partnerCd = int(Int(r, "partnerCd", w));
    p.purchaseCount = std::max(1, int(IntOr(r, "purchaseCount", w, 1)));
    std::tie(p.countLow, p.countHigh) = StallRange(IntList(r, "goodsCountIntervals", w), w + ".goodsCountIntervals");
    if (r.contains("goodsPriceIntervals")) {
      const Json& prices = List(r, "goodsPriceIntervals", w);
      if (!prices.empty()) {
        if (!prices[0].is_number() || !prices.back().is_number())
          throw ContentError(w + ".goodsPriceIntervals holds no numbers");
        p.priceLow = prices[0].get<double>();
        p.priceHigh = prices.back().get<double>();
        if (!(p.priceLow > 0) || p.priceHigh < p.priceLow)
          throw ContentError(w + ".goodsPriceIntervals is no range of positive factors");
      }
    }
    out.partners_.push_back(std::move(p));
  }
  const Json& trade = Rows(tables, "Bm_item_tradeConfig");
  for (std::size_t i = 0; i < trade.size(); ++i) {
    const std::string w = At("Bm_item_tradeConfig", i);
    const Json& r = trade[i];
    if (!Flag(r, "salable", w)) continue;
    TradeGoods g;
    g.itemDefId = int(Int(r, "itemDefId", w, 1));
    g.moneyType = int(Int(r, "moneyType", w, 1));
    g.priceLimitLow = int(Int(r, "priceLimitLow", w, 1));
    if (g.moneyType != 1 && g.moneyType != 2) throw ContentError(w + ".moneyType is neither coins nor diamonds");
    out.goods_.push_back(g);
  }
  const Json& lucky = Rows(tables, "Bm_item_lucky_goodsConfig");
  for (std::size_t i = 0; i < lucky.size(); ++i) {
    const std::string w = At("Bm_item_lucky_goodsConfig", i);
    const Json& r = lucky[i];
    LittleShopLuckyGoods g;
    g.luckyGoodsId = int(Int(r, "luckyGoodsId", w, 1));
    g.luckyShopId = int(Int(r, "luckyShopId", w));
    g.weight = int(IntOr(r, "weight", w, 1));
    g.level = int(IntOr(r, "level", w, 0));
    g.itemId = Text(r, "itemId", w);
    g.count = int(Int(r, "count", w, 1));
    g.moneyType = Text(r, "moneyType", w);
    g.cost = int(Int(r, "cost", w));
    if (!ParseCost(g.itemId, g.count)) throw ContentError(w + ".itemId names no currency or item");
    if (!ParseCost(g.moneyType, g.cost)) throw ContentError(w + ".moneyType names no currency or item");
    out.lucky_.push_back(std::move(g));
  }
  return out;
}

const PartnerRow* LittleShopContent::Partner(const std::string& partnerId) const {
  for (const PartnerRow& p : partners_)
    if (partnerId.empty() || p.partnerId == partnerId) return &p;
  return nullptr;
}

const TradeGoods* LittleShopContent::Goods(int itemDefId) const {
  for (const TradeGoods& g : goods_)
    if (g.itemDefId == itemDefId) return &g;
  return nullptr;
}

const LittleShopLuckyGoods* LittleShopContent::Lucky(int luckyGoodsId) const {
  for (const LittleShopLuckyGoods& g : lucky_)
    if (g.luckyGoodsId == luckyGoodsId) return &g;
  return nullptr;
}

}  // namespace server
