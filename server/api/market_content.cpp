/*
 * Turns the four market tables into typed rows in one pass and then answers lookups from memory.
 * FromJson does all the reading, and one bad row ends the load with an exception, so no partly
 * filled object is returned. The other lookups only search what it stored: trade rows by item id,
 * levels sorted, stalls and lucky goods in table order. Returned pointers lead into the object's
 * own containers, so they must not outlive it.
 */
#include "server/api/market_content.h"

#include <algorithm>
#include <limits>

#include "server/api/content_reader.h"

namespace server {
namespace {
using namespace content;
}  // namespace

// The names must stay equal to those FromJson passes to Rows.
const std::vector<std::string>& MarketContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_building_tradeConfig", "Bm_item_tradeConfig",
                                                  "Bm_building_trade_expConfig", "Bm_item_lucky_goodsConfig"};
  return kNames;
}

MarketContent MarketContent::FromJson(const MapContent::Tables& tables) {
  MarketContent out;
  const Json& stalls = Rows(tables, "Bm_building_tradeConfig");
  for (std::size_t i = 0; i < stalls.size(); ++i) {
    const std::string w = At("Bm_building_tradeConfig", i);
    const Json& r = stalls[i];
    StallRow s;
    s.itemDefId = int(Int(r, "itemDefId", w, 1));
    s.counterBuyLimit = int(Int(r, "counterBuyLimit", w));
    s.counterBuyCosts = IntList(r, "counterBuyCosts", w);
    s.dealFinishTime = int(Int(r, "dealFinishTime", w));
    s.adCooldown = int(Int(r, "adCooldown", w));
    s.adDuration = int(Int(r, "adDuration", w));
    s.coolDownId = int(Int(r, "coolDownId", w));
    s.tradeExpLimitPerDay = int(Int(r, "tradeExpLimitPerDay", w));
    s.tearCost = int(Int(r, "tearCost", w));
    // Every stall row is kept, but Stall() hands out only the front one, so the order of this
    // table matters.
    out.stalls_.push_back(std::move(s));
  }
  const Json& trades = Rows(tables, "Bm_item_tradeConfig");
  for (std::size_t i = 0; i < trades.size(); ++i) {
    const std::string w = At("Bm_item_tradeConfig", i);
    const Json& r = trades[i];
    TradeRow t;
    t.itemDefId = int(Int(r, "itemDefId", w, 1));
    t.moneyType = int(Int(r, "moneyType", w));
    // The lowest int32 is passed for the limits so that a row with negative values is still read;
    // LimitsHold judges such rows later.
    t.priceLimitLow = int(Int(r, "priceLimitLow", w, std::numeric_limits<std::int32_t>::min()));
    t.priceLimitHigh = int(Int(r, "priceLimitHigh", w, std::numeric_limits<std::int32_t>::min()));
    t.countLimit = int(Int(r, "countLimit", w, std::numeric_limits<std::int32_t>::min()));
    t.tradeExp = int(Int(r, "tradeExp", w));
    t.salable = Flag(r, "salable", w);
    // The client takes the first row of an item; so does the server.
    out.trades_.emplace(t.itemDefId, t);
  }
  const Json& levels = Rows(tables, "Bm_building_trade_expConfig");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string w = At("Bm_building_trade_expConfig", i);
    out.levels_.push_back(StallLevel{int(Int(levels[i], "tradeLevel", w)), int(Int(levels[i], "tradeExp", w)),
                                     int(Int(levels[i], "counter", w))});
  }
  // Both level lookups scan from the back and rely on this ascending order. Being stable, the sort
  // keeps rows of equal level in table order, so the later one is found first.
  std::stable_sort(out.levels_.begin(), out.levels_.end(),
                   [](const StallLevel& a, const StallLevel& b) { return a.tradeLevel < b.tradeLevel; });
  const Json& lucky = Rows(tables, "Bm_item_lucky_goodsConfig");
  for (std::size_t i = 0; i < lucky.size(); ++i) {
    const std::string w = At("Bm_item_lucky_goodsConfig", i);
    const Json& r = lucky[i];
    LuckyGoods g;
    g.luckyGoodsId = int(Int(r, "luckyGoodsId", w, 1));
    g.weight = int(Int(r, "weight", w));
    g.level = int(IntOr(r, "level", w, 0));
    // The id text and the count become one Cost; an id that gives none aborts the whole load.
    auto goods = ParseCost(Text(r, "itemId", w), Int(r, "count", w, 1));
    if (!goods) throw ContentError(w + ".itemId names no currency or item");
    g.goods = *goods;
    g.cost = Int(r, "cost", w);
    out.lucky_.push_back(g);
  }
  return out;
}

const TradeRow* MarketContent::Trade(int itemDefId) const {
  auto it = trades_.find(itemDefId);
  return it == trades_.end() ? nullptr : &it->second;
}

// With thresholds 0, 100 and 300 for levels 1, 2 and 3, an exp of 150 fails 300, meets 100 and
// gives 2. An empty table gives -1.
int MarketContent::LevelOf(std::int64_t exp) const {
  for (auto it = levels_.rbegin(); it != levels_.rend(); ++it)
    if (it->tradeExp <= exp) return it->tradeLevel;
  return -1;
}

// A result of 0 can also come from a row whose counter is 0.
int MarketContent::SlotsOf(int level) const {
  for (auto it = levels_.rbegin(); it != levels_.rend(); ++it)
    if (it->tradeLevel == level) return it->counter;
  return 0;
}

// Ids are not checked for duplicates on loading; the first row in table order wins.
const LuckyGoods* MarketContent::LuckyById(int id) const {
  for (const LuckyGoods& g : lucky_)
    if (g.luckyGoodsId == id) return &g;
  return nullptr;
}

}  // namespace server
