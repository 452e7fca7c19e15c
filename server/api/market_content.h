// What the game server reads for the market: the stall building's trade row (slots bought with
// diamonds and their prices, clearing, advertising, the day's cap of trade experience, the
// take-down fee), the trade row of every tradable item (currency, price and count limits, trade
// experience, whether it may be listed), the stall levels and the robot friend's lucky goods.
// Rows are checked when read; a broken row is a ContentError naming its table, row and column.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/api/map_content.h"

namespace server {

struct StallRow {
  int itemDefId = 0;
  int counterBuyLimit = 0;
  std::vector<int> counterBuyCosts;  // diamonds of the next bought slot, by the number bought
  int dealFinishTime = 0;
  int adCooldown = 0;
  int adDuration = 0;
  int coolDownId = 0;
  int tradeExpLimitPerDay = 0;
  int tearCost = 0;
};

struct TradeRow {
  int itemDefId = 0;
  int moneyType = 0;  // 2 diamonds, else coins
  int priceLimitLow = 0, priceLimitHigh = 0;
  int countLimit = 0;
  int tradeExp = 0;
  bool salable = false;
  // A row whose limits cannot hold a listing (low above high, a count limit below 1, a negative
  // price) is read but never salable.
  bool LimitsHold() const { return priceLimitLow >= 0 && priceLimitLow <= priceLimitHigh && countLimit >= 1; }
};

struct StallLevel {
  int tradeLevel = 0;
  int tradeExp = 0;
  int counter = 0;
};

struct LuckyGoods {
  int luckyGoodsId = 0;
  int weight = 0;
  int level = 0;
  Cost goods;      // what it gives
  std::int64_t cost = 0;  // coins
};

class MarketContent {
 public:
  static MarketContent FromJson(const MapContent::Tables& tables);
  static const std::vector<std::string>& TableNames();

  // The first trade row of the stall building's table (the default stall), or nothing.
  const StallRow* Stall() const { return stalls_.empty() ? nullptr : &stalls_.front(); }
  const TradeRow* Trade(int itemDefId) const;
  // Levels in ascending order.
  const std::vector<StallLevel>& Levels() const { return levels_; }
  // The level of an amount of experience: the highest whose threshold it reaches; -1 below all.
  int LevelOf(std::int64_t exp) const;
  // Open slots of a level (0 for a level without a row).
  int SlotsOf(int level) const;
  const std::vector<LuckyGoods>& Lucky() const { return lucky_; }
  const LuckyGoods* LuckyById(int id) const;

 private:
  std::vector<StallRow> stalls_;
  std::map<int, TradeRow> trades_;
  std::vector<StallLevel> levels_;
  std::vector<LuckyGoods> lucky_;
};

}  // namespace server
