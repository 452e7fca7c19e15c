// Paying diamonds to end a wait: whether the client's cost is the price of some second within the
// clock skew of the server's seconds left, and taking the diamonds.
#pragma once

#include <cstdint>
#include <optional>

#include "server/api/api.h"
#include "server/store/players.h"
#include "server/store/transaction.h"
#include "server/wire/codes.h"

namespace server {

// True when price(s) == cost for some s from seconds - skew to seconds + skew.
template <typename PriceOf>
bool PricedWithinSkew(std::int64_t seconds, std::int64_t skew, std::int64_t cost, PriceOf price) {
  for (std::int64_t s = seconds - skew; s <= seconds + skew; ++s)
    if (price(s) == cost) return true;
  return false;
}

// Takes `price` diamonds and saves the player, or refuses with kNotEnoughDiamonds when short.
inline std::optional<Message> TakeDiamonds(store::Transaction& tx, store::Player& player, std::int64_t price) {
  if (player.money < price) return Message::Fail(codes::kNotEnoughDiamonds, "not enough diamonds");
  player.money -= price;
  store::SavePlayer(tx, player);
  return std::nullopt;
}

}  // namespace server
