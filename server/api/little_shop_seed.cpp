// The seed file's "littleShop" rows give a player's little shop a stock of its own, begun at the
// seeding second (the slots after the listed ones are filled as the server fills them):
//   "littleShop": [{"player": "Fay", "goods": [{"item": 40010001, "count": 3, "coins": 30},
//                                              {"item": 40010001, "count": 2, "diamonds": 4}]}]
#include <string>

#include "server/api/seed.h"
#include "server/store/little_shop.h"

namespace server {
namespace {

// The prices as the shop keeps them: the entity ids of coins and diamonds.
constexpr std::int64_t kSeedCoinPriceId = 741111000001, kSeedDiamondPriceId = 741010000001;

bool SeedPositiveInt(const wire::Json& row, const char* name) {
  return row.contains(name) && row[name].is_number_integer() && row[name].get<std::int64_t>() >= 1;
}

}  // namespace

std::optional<SeedRefusal> SeedLittleShop(SeedContext& seed, const wire::Json& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string where = "littleShop[" + std::to_string(i) + "]";
    const wire::Json& row = rows[i];
    const auto player = seed.RowPlayer(row, where);
    if (const auto* refusal = std::get_if<SeedRefusal>(&player)) return *refusal;
    const std::int64_t* userId = std::get_if<std::int64_t>(&player);
    if (!row.contains("goods") || !row["goods"].is_array() || row["goods"].empty())
      return SeedRefusal{where, "goods is not a list of slots"};
    wire::Json slots = wire::Json::object();
    for (std::size_t k = 0; k < row["goods"].size(); ++k) {
      const std::string at = where + ".goods[" + std::to_string(k) + "]";
      const wire::Json& g = row["goods"][k];
      if (!g.is_object() || !g.contains("item") || !g["item"].is_number_integer() ||
          !seed.content().Item(g["item"].get<std::int64_t>()))
        return SeedRefusal{at, "names no item of the content"};
      if (!SeedPositiveInt(g, "count")) return SeedRefusal{at, "count is not above 0"};
      const bool coins = SeedPositiveInt(g, "coins"), diamonds = SeedPositiveInt(g, "diamonds");
      if (coins == diamonds) return SeedRefusal{at, "is priced in neither or both of coins and diamonds"};
      slots[std::to_string(k)] = wire::Json{{"id", g["item"]},
                                            {"type", 0},
                                            {"count", g["count"]},
                                            {"priceId", coins ? kSeedCoinPriceId : kSeedDiamondPriceId},
                                            {"priceCount", coins ? g["coins"] : g["diamonds"]},
                                            {"status", 0}};
    }
    store::SaveLittleShop(seed.tx(), *userId,
                          wire::Json{{"userId", *userId}, {"typeId", 0}, {"flowerItemList", std::move(slots)},
                                     {"lastTime", seed.now()}, {"costCount", 0}, {"friendCount", 0}});
  }
  return std::nullopt;
}

}  // namespace server
