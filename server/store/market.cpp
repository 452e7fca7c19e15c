/*
 * Stores the market in three tables: a stall row per owner, a row per occupied slot and a random
 * shop row per player. Listing goods or marking them sold is a SaveSlot, and freeing the slot is a
 * DeleteSlot. Saves insert or overwrite the whole record. StallsOnSale reads both stalls and
 * slots, so an owner shows up only with a stall row as well as a slot in state 0.
 */
#include "server/store/market.h"

#include "server/store/statement.h"

namespace server::store {
namespace {

// The text ends in a space so that a WHERE clause can be appended directly, and the columns stand
// in the order ReadSlot relies on.
constexpr const char* kSlotColumns =
    "SELECT user_id, slot, state, item_def_id, count, price, b_uid, lvl, b_head, b_name, cd FROM market_slots ";

StallSlot ReadSlot(const Statement& s) {
  // Index 9, b_name, is the one text value; moving a column in kSlotColumns shifts these indexes.
  return StallSlot{s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5),
                   s.Int(6), s.Int(7), s.Int(8), s.Text(9), s.Int(10)};
}

}  // namespace

void CreateMarketTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS market_stalls (user_id INTEGER PRIMARY KEY, unlock_num INTEGER NOT NULL, "
      "advertise INTEGER NOT NULL, begin_ad INTEGER NOT NULL, next_cd INTEGER NOT NULL, shop_exp INTEGER NOT NULL, "
      "shop_level INTEGER NOT NULL, on_shelf_time INTEGER NOT NULL)");
  // The paired key lets each owner number slots independently and makes a second save to the same
  // slot an update.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS market_slots (user_id INTEGER NOT NULL, slot INTEGER NOT NULL, "
      "state INTEGER NOT NULL, item_def_id INTEGER NOT NULL, count INTEGER NOT NULL, price INTEGER NOT NULL, "
      "b_uid INTEGER NOT NULL, lvl INTEGER NOT NULL, b_head INTEGER NOT NULL, b_name TEXT NOT NULL, "
      "cd INTEGER NOT NULL, PRIMARY KEY (user_id, slot))");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS market_random_shops (user_id INTEGER PRIMARY KEY, item_id_list TEXT NOT NULL, "
      "last_time INTEGER NOT NULL)");
}

// Nothing is created on a miss, so the caller builds the first Stall and stores it with SaveStall.
std::optional<Stall> FindStall(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare(
      "SELECT user_id, unlock_num, advertise, begin_ad, next_cd, shop_exp, shop_level, on_shelf_time "
      "FROM market_stalls WHERE user_id = ?1");
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  return Stall{s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Int(6), s.Int(7)};
}

void SaveStall(Transaction& tx, const Stall& st) {
  tx.Prepare(
        "INSERT INTO market_stalls (user_id, unlock_num, advertise, begin_ad, next_cd, shop_exp, shop_level, "
        "on_shelf_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (user_id) DO UPDATE SET "
        "unlock_num = ?2, advertise = ?3, begin_ad = ?4, next_cd = ?5, shop_exp = ?6, shop_level = ?7, "
        "on_shelf_time = ?8")
      .Bind(1, st.userId)
      .Bind(2, st.unlockNum)
      .Bind(3, st.advertise)
      .Bind(4, st.beginAd)
      .Bind(5, st.nextCD)
      .Bind(6, st.shopExp)
      .Bind(7, st.shopLevel)
      .Bind(8, st.onShelfTime)
      .Run();
}

std::vector<StallSlot> LoadSlots(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare(std::string(kSlotColumns) + "WHERE user_id = ?1 ORDER BY slot");
  s.Bind(1, userId);
  std::vector<StallSlot> out;
  while (s.Step()) out.push_back(ReadSlot(s));
  return out;
}

// No result means the slot is empty; whether the owner has unlocked it is not looked at here.
std::optional<StallSlot> FindSlot(Transaction& tx, std::int64_t userId, std::int64_t slot) {
  Statement s = tx.Prepare(std::string(kSlotColumns) + "WHERE user_id = ?1 AND slot = ?2");
  s.Bind(1, userId).Bind(2, slot);
  if (!s.Step()) return std::nullopt;
  return ReadSlot(s);
}

// The buyer fields and cd are written as given, so reusing a loaded record for new goods carries
// the old sale's values over unless the caller resets them.
void SaveSlot(Transaction& tx, const StallSlot& v) {
  tx.Prepare(
        "INSERT INTO market_slots (user_id, slot, state, item_def_id, count, price, b_uid, lvl, b_head, b_name, cd) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) ON CONFLICT (user_id, slot) DO UPDATE SET "
        "state = ?3, item_def_id = ?4, count = ?5, price = ?6, b_uid = ?7, lvl = ?8, b_head = ?9, b_name = ?10, "
        "cd = ?11")
      .Bind(1, v.userId)
      .Bind(2, v.slot)
      .Bind(3, v.state)
      .Bind(4, v.itemDefId)
      .Bind(5, v.count)
      .Bind(6, v.price)
      .Bind(7, v.bUid)
      .Bind(8, v.lvl)
      .Bind(9, v.bHead)
      .Bind(10, v.bName)
      .Bind(11, v.cd)
      .Run();
}

void DeleteSlot(Transaction& tx, std::int64_t userId, std::int64_t slot) {
  tx.Prepare("DELETE FROM market_slots WHERE user_id = ?1 AND slot = ?2").Bind(1, userId).Bind(2, slot).Run();
}

// EXISTS only tests for a slot in state 0, so an owner with five goods on sale still appears once
// and uses one place of the limit. Equal listing times fall back to the lower user id, which keeps
// the order repeatable.
std::vector<std::int64_t> StallsOnSale(Transaction& tx, std::int64_t except, std::int64_t limit) {
  Statement s = tx.Prepare(
      "SELECT s.user_id FROM market_stalls s WHERE s.user_id != ?1 AND EXISTS (SELECT 1 FROM market_slots m "
      "WHERE m.user_id = s.user_id AND m.state = 0) ORDER BY s.on_shelf_time DESC, s.user_id LIMIT ?2");
  s.Bind(1, except).Bind(2, limit);
  return s.Ints();
}

std::optional<RandomShop> FindRandomShop(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare("SELECT user_id, item_id_list, last_time FROM market_random_shops WHERE user_id = ?1");
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  return RandomShop{s.Int(0), s.Text(1), s.Int(2)};
}

// itemIdList goes in as the text it already is; building and parsing the JSON is the caller's
// work.
void SaveRandomShop(Transaction& tx, const RandomShop& shop) {
  tx.Prepare(
        "INSERT INTO market_random_shops (user_id, item_id_list, last_time) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (user_id) DO UPDATE SET item_id_list = ?2, last_time = ?3")
      .Bind(1, shop.userId)
      .Bind(2, shop.itemIdList)
      .Bind(3, shop.lastTime)
      .Run();
}

}  // namespace server::store
