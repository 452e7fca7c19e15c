// A guild member's gift state (the current or last ask, its timer, the donated units waiting and
// their donors, the units given to others) and the player's guild money (the user-info entry of
// guild coins, a count as text). Functions work inside the caller's transaction; values reach
// SQL only through Bind.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "server/store/transaction.h"

namespace server::store {

inline constexpr std::int64_t kCocMoneyInfo = 5;  // USER_INFO_TYPE_COC_TOKEN

struct GuildGift {
  std::int64_t giftItemId = 0;
  std::int64_t askNum = 0;   // units the open ask still wants
  std::int64_t cdType = 0;   // 1: the ask runs from cd, 2: the cool-down runs from cd
  std::int64_t cd = 0;
  std::int64_t giftNum = 0;  // donated units waiting to be collected
  std::int64_t giftSumNum = 0;
  std::map<std::string, std::string> donors;  // donor user id -> quoted town name
};

void CreateGuildGiftTables(Transaction& tx);

// The member's record; an empty one when none is stored.
GuildGift LoadGuildGift(Transaction& tx, std::int64_t userId);
void SaveGuildGift(Transaction& tx, std::int64_t userId, const GuildGift& gift);

std::int64_t CocMoney(Transaction& tx, std::int64_t userId);
void SetCocMoney(Transaction& tx, std::int64_t userId, std::int64_t amount, std::int64_t now);

}  // namespace server::store
