/*
 * Stores each member's gift record as one row, and reads and writes guild money through the
 * player's user-info entries. A missing gift row loads as a default record, so callers can change
 * and save the result without asking whether one existed. The donor map is kept in a single column
 * as a JSON object.
 */
#include "server/store/guild_gifts.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "server/store/player_items.h"
#include "server/store/statement.h"

namespace server::store {

void CreateGuildGiftTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS coc_gifts (user_id INTEGER PRIMARY KEY, item INTEGER NOT NULL, ask_num INTEGER "
      "NOT NULL, cd_type INTEGER NOT NULL, cd INTEGER NOT NULL, gift_num INTEGER NOT NULL, gift_sum INTEGER NOT "
      "NULL, donors TEXT NOT NULL)");
}

GuildGift LoadGuildGift(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare(
      "SELECT item, ask_num, cd_type, cd, gift_num, gift_sum, donors FROM coc_gifts WHERE user_id = ?1");
  s.Bind(1, userId);
  GuildGift g;
  if (!s.Step()) return g;
  g.giftItemId = s.Int(0);
  g.askNum = s.Int(1);
  g.cdType = s.Int(2);
  g.cd = s.Int(3);
  g.giftNum = s.Int(4);
  g.giftSumNum = s.Int(5);
  // With exceptions turned off, unreadable text gives a discarded value that is not an object, so
  // donors stays empty while the other fields keep what was read. Entries whose value is not a
  // string are skipped.
  auto donors = nlohmann::json::parse(s.Text(6), nullptr, false);
  if (donors.is_object())
    for (auto it = donors.begin(); it != donors.end(); ++it)
      if (it->is_string()) g.donors[it.key()] = it->get<std::string>();
  return g;
}

void SaveGuildGift(Transaction& tx, std::int64_t userId, const GuildGift& g) {
  tx.Prepare(
        "INSERT INTO coc_gifts (user_id, item, ask_num, cd_type, cd, gift_num, gift_sum, donors) VALUES (?1, ?2, "
        "?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (user_id) DO UPDATE SET item = ?2, ask_num = ?3, cd_type = ?4, cd = "
        "?5, gift_num = ?6, gift_sum = ?7, donors = ?8")
      .Bind(1, userId)
      .Bind(2, g.giftItemId)
      .Bind(3, g.askNum)
      .Bind(4, g.cdType)
      .Bind(5, g.cd)
      .Bind(6, g.giftNum)
      .Bind(7, g.giftSumNum)
      .Bind(8, nlohmann::json(g.donors).dump())
      .Run();
}

std::int64_t CocMoney(Transaction& tx, std::int64_t userId) {
  for (const InfoEntry& e : LoadInfo(tx, userId))
    if (e.infoType == kCocMoneyInfo) {
      // from_chars leaves this 0 when the text does not start with a number or the number
      // overflows; "120" gives 120.
      std::int64_t amount = 0;
      std::from_chars(e.info.data(), e.info.data() + e.info.size(), amount);
      return amount;
    }
  return 0;
}

// amount is the new total, not a change to it: adding 30 to 120 means passing 150.
void SetCocMoney(Transaction& tx, std::int64_t userId, std::int64_t amount, std::int64_t now) {
  SetInfo(tx, userId, {kCocMoneyInfo, std::to_string(amount), now});
}

}  // namespace server::store
