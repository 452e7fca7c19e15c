/*
 * Checks and then takes a list of costs, with both steps adding the list up the same way first.
 * Charge does not test the balances again, so it needs a successful CheckFunds on the same player
 * and costs, with nothing spent in between.
 */
#include "server/api/costs.h"

#include <map>

#include "server/store/player_items.h"
#include "server/wire/codes.h"

namespace server {
namespace {

struct Totals {
  std::int64_t coins = 0, diamonds = 0;
  std::map<std::int64_t, std::int64_t> items;
};

// Adding up first matters when a kind repeats: with 5 of an item held, costs of 3 and 4 would each
// pass alone, but their total of 7 is refused.
Totals Add(const std::vector<Cost>& costs) {
  Totals t;
  for (const Cost& c : costs) {
    if (c.kind == Cost::kCoins) t.coins += c.amount;
    else if (c.kind == Cost::kDiamonds) t.diamonds += c.amount;
    else t.items[c.itemDefId] += c.amount;
  }
  return t;
}

}  // namespace

int CheckFunds(store::Transaction& tx, const store::Player& player, const std::vector<Cost>& costs) {
  Totals t = Add(costs);
  if (player.token < t.coins) return codes::kNotEnoughCoins;
  if (player.money < t.diamonds) return codes::kNotEnoughDiamonds;
  for (auto [id, amount] : t.items) {
    if (amount <= 0) continue;
    auto held = store::FindItem(tx, player.userId, id);
    if (!held || held->count < amount) return codes::kItemCountNotEnough;
  }
  return codes::kSuccess;
}

void Charge(store::Transaction& tx, const GameContent& content, store::Player& player, const std::vector<Cost>& costs,
            std::int64_t now) {
  Totals t = Add(costs);
  player.token -= t.coins;
  player.money -= t.diamonds;
  store::SavePlayer(tx, player);
  for (auto [id, amount] : t.items) {
    if (amount <= 0) continue;
    // CheckFunds skips the same non-positive amounts, so for each id reaching this line it has
    // already found a stack of at least `amount`.
    auto held = store::FindItem(tx, player.userId, id);
    const ItemDef* def = content.Item(id);
    store::SetItemCount(tx, player.userId, id, def ? def->type : held->type, held->count - amount, now);
  }
}

}  // namespace server
