// What the game server reads for the little shop and its hired partner: the shop's row (the
// first of Bm_building_stallConfig: slots, slot prices, friend steps, the stock's period and
// price ranges), the partner rows (hire offers, cooldown, batch sizes and prices), the goods the
// stock and the partner draw from (salable rows of Bm_item_tradeConfig) and the lucky bundles
// (Bm_item_lucky_goodsConfig). Rows are checked when read; a broken row is a ContentError naming
// its table, row and column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/api/map_content.h"

namespace server {

struct LittleShopStallRow {
  int buildingDefId = 0;
  int counterBase = 0, counterBuyLimit = 0;
  std::vector<int> counterBuyCosts;
  int counterFriendLimit = 0;
  std::vector<int> counterFriendRequires;
  int luckyShopId = 0;
  int countLow = 1, countHigh = 1;  // normalItemIntervals: units of one plain slot
  double priceParameter = 1;        // normalItemPriceParameter: the price per unit over the trade row's low
  int refreshCd = 0, refreshCost = 0;
};

struct HireOffer {
  std::int64_t seconds = 0;  // the offer's `days`, which hold seconds
  int cost = 0;
};

struct PartnerRow {
  std::string partnerId;
  int freetime = 0;
  std::vector<HireOffer> prices;   // diamonds
  std::string couponId;
  std::vector<HireOffer> coupons;  // paid with couponId
  int partnerCd = 0;
  int purchaseCount = 0;           // batches one trip brings (at least one)
  int countLow = 1, countHigh = 1; // goodsCountIntervals
  double priceLow = 1, priceHigh = 1;  // goodsPriceIntervals: the price per unit over the trade row's low
};

struct TradeGoods {
  int itemDefId = 0;
  int moneyType = 1;  // 1 coins, 2 diamonds
  int priceLimitLow = 0;
};

struct LittleShopLuckyGoods {
  int luckyGoodsId = 0, luckyShopId = 0, weight = 0, level = 0;
  std::string itemId;     // an entity id
  int count = 0;
  std::string moneyType;  // an entity id
  int cost = 0;
};

class LittleShopContent {
 public:
  static LittleShopContent FromJson(const MapContent::Tables& tables);
  static const std::vector<std::string>& TableNames();

  const std::optional<LittleShopStallRow>& stall() const { return stall_; }
  // The partner row of that id; the first row for an empty id.
  const PartnerRow* Partner(const std::string& partnerId) const;
  const std::vector<TradeGoods>& goods() const { return goods_; }
  const TradeGoods* Goods(int itemDefId) const;
  const LittleShopLuckyGoods* Lucky(int luckyGoodsId) const;
  const std::vector<LittleShopLuckyGoods>& lucky() const { return lucky_; }

 private:
  std::optional<LittleShopStallRow> stall_;
  std::vector<PartnerRow> partners_;
  std::vector<TradeGoods> goods_;
  std::vector<LittleShopLuckyGoods> lucky_;
};

}  // namespace server
