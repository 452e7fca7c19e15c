// Charging a player a list of costs (coins, diamonds, items), all or nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "server/api/game_content.h"
#include "server/store/players.h"
#include "server/store/transaction.h"

namespace server {

// 0 when the player holds every amount (amounts of one kind added up), else the refusal code:
// kNotEnoughCoins, kNotEnoughDiamonds or kItemCountNotEnough.
int CheckFunds(store::Transaction& tx, const store::Player& player, const std::vector<Cost>& costs);
// Takes the amounts, after CheckFunds said yes; saves the player.
void Charge(store::Transaction& tx, const GameContent& content, store::Player& player, const std::vector<Cost>& costs,
            std::int64_t now);

}  // namespace server
