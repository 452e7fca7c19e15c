// What the game server reads for the flower stands: the sell row of each goods item (price,
// price rate, seconds per unit), the shelf row of each stand (how many units it shows), and the
// wrapping and gift offers of the store (rows of store type 2: the price of a pack and its
// units, the price for ever, the level, the sale bonus). Rows are checked when read; a broken
// row is a ContentError naming its table, row and column.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/api/map_content.h"

namespace server {

// Item sub types of the flower stands, the cash register, wrappings and gifts.
inline constexpr int kFlowerStandSubtype = 2812;
inline constexpr int kCashRegisterSubtype = 2811;
inline constexpr int kWrappingSubtype = 5001;
inline constexpr int kGiftSubtype = 5002;
// The speed-up tiers of a stand's sale.
inline constexpr int kStandSpeedUpId = 16990001;

struct SellRow {
  int goodsId = 0;
  int price = 0;
  int rate = 1;      // itemIncreaseRate
  int sellTime = 0;  // seconds per unit
};

struct WrapperGiftOffer {
  int itemDefId = 0;
  int level = 0;
  Cost pack;                     // the price of one pack by count
  int packUnits = 0;             // units a pack gives
  std::optional<Cost> forever;   // wrappings only: the price for ever
  double priceForSale = 0;       // the sale bonus
};

class GoodsContent {
 public:
  static GoodsContent FromJson(const MapContent::Tables& tables);
  static const std::vector<std::string>& TableNames();

  // The first row of the goods; nothing without one.
  const SellRow* Sell(int goodsId) const;
  // How many units the stand shows; nothing for a definition without a shelf row.
  std::optional<int> ShelfCount(int standDefId) const;
  // The store-type-2 offer of a wrapping or gift.
  const WrapperGiftOffer* Offer(int itemDefId) const;

  // The price of one unit of the goods dressed with the wrapping (-1 for none) and the gifts:
  // the sell row's price, plus max(1, ceil(price x the wrapping's bonus)), plus for each gift
  // max(1, ceil(its bonus / rate)), each product taken in single precision. 0 without a row.
  int UnitPrice(int goodsId, int wrapperId, const std::vector<int>& gifts) const;

 private:
  std::map<int, SellRow> sells_;
  std::map<int, int> shelves_;
  std::map<int, WrapperGiftOffer> offers_;
  std::map<int, double> bonus_;  // priceForSale of the first store row of every item
};

}  // namespace server
