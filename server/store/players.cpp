/*
 * Maps login identities to user ids and keeps the player rows they point to. A login name leads
 * through FindAccount to a user id and from there through LoadPlayer to the profile; a migration
 * only changes where the identities point. Inserting, loading and saving share one column order,
 * held by kColumns, BindState and the value list in LoadPlayer, which must change together. New
 * rows get their id and code here, while SavePlayer touches neither.
 */
#include "server/store/players.h"

#include <openssl/rand.h>

#include "server/store/statement.h"

namespace server::store {
namespace {

// Column n of this list, counted from 1, is parameter ?n in InsertRow and result column n - 1 in
// LoadPlayer.
constexpr const char* kColumns =
    "user_id, unique_code, code_used, migrated, fb_id, town_name, timezone_offset, level, exp, token, free_token, "
    "purchased_token, commodity_value, energy, energy_limit, last_energy_charged_time, register_time, "
    "last_login_time, money, bonus_money, purchased_money";

// Binds the members from ?3 on in column order (code_used .. purchased_money).
void BindState(Statement& stmt, const Player& p) {
  stmt.Bind(3, std::int64_t(p.codeUsed)).Bind(4, std::int64_t(p.migrated)).Bind(5, p.fbId).Bind(6, p.townName);
  const std::int64_t values[] = {p.timezoneOffset, p.level, p.exp, p.token, p.freeToken, p.purchasedToken,
                                 p.commodityValue, p.energy, p.energyLimit, p.lastEnergyChargedTime,
                                 p.registerTime, p.lastLoginTime, p.money, p.bonusMoney, p.purchasedMoney};
  // The four binds above fill ?3 to ?6, so the fifteen numbers here take ?7 to ?21. A member added
  // in the middle shifts all later ones in each statement that uses BindState.
  int index = 7;
  for (std::int64_t v : values) stmt.Bind(index++, v);
}

std::optional<std::int64_t> FirstInt(Statement& stmt) {
  if (!stmt.Step()) return std::nullopt;
  return stmt.Int(0);
}

}  // namespace

std::optional<std::int64_t> FindAccount(Transaction& tx, std::string_view account) {
  Statement stmt = tx.Prepare("SELECT user_id FROM accounts WHERE account = ?1");
  stmt.Bind(1, account);
  return FirstInt(stmt);
}

// An identity already stored is pointed at the new player instead of failing on the conflict.
void BindAccount(Transaction& tx, std::string_view account, std::int64_t userId) {
  tx.Prepare("INSERT INTO accounts (account, user_id) VALUES (?1, ?2) ON CONFLICT (account) DO UPDATE SET user_id = ?2")
      .Bind(1, account)
      .Bind(2, userId)
      .Run();
}

// Afterwards no identity names fromUserId, but its player row stays. A player without identities
// changes nothing.
void MoveAccounts(Transaction& tx, std::int64_t fromUserId, std::int64_t toUserId) {
  tx.Prepare("UPDATE accounts SET user_id = ?2 WHERE user_id = ?1").Bind(1, fromUserId).Bind(2, toUserId).Run();
}

namespace {

// Draws up to nine codes (attempts 0 to 8) and throws if the ninth is taken too. The code is left
// in the player for InsertRow to bind.
void NewCode(Transaction& tx, Player& player) {
  // A clash of two random codes is rare; a few tries make it practically impossible.
  for (int attempt = 0;; ++attempt) {
    player.uniqueCode = NewUniqueCode();
    if (!FindPlayerByCode(tx, player.uniqueCode)) break;
    if (attempt == 8) throw StoreError("no free migration code");
  }
}

// A new player's row under the given id, with a fresh friend code.
void InsertRow(Transaction& tx, Player& player, std::int64_t userId) {
  NewCode(tx, player);
  Statement stmt = tx.Prepare(std::string("INSERT INTO players (") + kColumns +
                              ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
                              "?18, ?19, ?20, ?21)");
  stmt.Bind(1, userId).Bind(2, player.uniqueCode);
  BindState(stmt, player);
  stmt.Run();
}

}  // namespace

// Takes the player by value, so the caller's copy gets neither the id nor the code. With no
// ordinary player stored the id is 1; with 41 as the highest it is 42, whatever reserved ids
// exist.
std::int64_t InsertPlayer(Transaction& tx, Player player) {
  // The next id below the reserved ones, chosen here: the table's own counter would go on from
  // the highest id stored, a seeded player's or the robot's.
  std::int64_t userId = HighestUserId(tx, 1, kFirstReservedUserId - 1).value_or(0) + 1;
  // Reached once 999,999,999 is stored: the next id would be the first reserved one.
  if (userId >= kFirstReservedUserId) throw StoreError("no user id left below the reserved ones");
  InsertRow(tx, player, userId);
  return userId;
}

void InsertPlayerWithId(Transaction& tx, Player player, std::int64_t userId) {
  // Only the lower bound is checked, since fixed players have ids above the seeded range.
  if (userId < kFirstReservedUserId) throw StoreError("user id " + std::to_string(userId) + " is not a reserved one");
  if (LoadPlayer(tx, userId)) throw StoreError("user id " + std::to_string(userId) + " is taken");
  InsertRow(tx, player, userId);
}

std::optional<std::int64_t> HighestUserId(Transaction& tx, std::int64_t from, std::int64_t to) {
  Statement stmt = tx.Prepare("SELECT MAX(user_id) FROM players WHERE user_id BETWEEN ?1 AND ?2");
  stmt.Bind(1, from).Bind(2, to);
  // MAX over no rows still returns one row, holding NULL, so the NULL test is what detects an
  // empty range.
  if (!stmt.Step() || stmt.IsNull(0)) return std::nullopt;
  return stmt.Int(0);
}

std::optional<Player> LoadPlayer(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare(std::string("SELECT ") + kColumns + " FROM players WHERE user_id = ?1");
  stmt.Bind(1, userId);
  if (!stmt.Step()) return std::nullopt;
  Player p;
  p.userId = stmt.Int(0);
  p.uniqueCode = stmt.Text(1);
  p.codeUsed = stmt.Int(2) != 0;
  p.migrated = stmt.Int(3) != 0;
  p.fbId = stmt.Text(4);
  p.townName = stmt.Text(5);
  std::int64_t* values[] = {&p.timezoneOffset, &p.level, &p.exp, &p.token, &p.freeToken, &p.purchasedToken,
                            &p.commodityValue, &p.energy, &p.energyLimit, &p.lastEnergyChargedTime,
                            &p.registerTime, &p.lastLoginTime, &p.money, &p.bonusMoney, &p.purchasedMoney};
  // Result columns count from 0: six were read above, and the fifteen numbers follow as 6 to 20,
  // in the order BindState writes them.
  int column = 6;
  for (std::int64_t* v : values) *v = stmt.Int(column++);
  return p;
}

// The statement skips ?2, the place of the code, so that BindState can number its values as for an
// insert. An unknown user id updates no row and raises no error.
void SavePlayer(Transaction& tx, const Player& player) {
  Statement stmt = tx.Prepare(
      "UPDATE players SET code_used = ?3, migrated = ?4, fb_id = ?5, town_name = ?6, timezone_offset = ?7, level = ?8, "
      "exp = ?9, token = ?10, free_token = ?11, purchased_token = ?12, commodity_value = ?13, energy = ?14, "
      "energy_limit = ?15, last_energy_charged_time = ?16, register_time = ?17, last_login_time = ?18, money = ?19, "
      "bonus_money = ?20, purchased_money = ?21 WHERE user_id = ?1");
  stmt.Bind(1, player.userId);
  BindState(stmt, player);
  stmt.Run();
}

void SetUniqueCode(Transaction& tx, std::int64_t userId, std::string_view uniqueCode) {
  tx.Prepare("UPDATE players SET unique_code = ?2 WHERE user_id = ?1").Bind(1, userId).Bind(2, uniqueCode).Run();
}

std::optional<std::int64_t> FindPlayerByCode(Transaction& tx, std::string_view uniqueCode) {
  Statement stmt = tx.Prepare("SELECT user_id FROM players WHERE unique_code = ?1");
  stmt.Bind(1, uniqueCode);
  return FirstInt(stmt);
}

std::optional<std::int64_t> FindPlayerByFacebookId(Transaction& tx, std::string_view fbId) {
  // Players without a Facebook id store an empty text, so an empty search would match one of them.
  if (fbId.empty()) return std::nullopt;
  // Should several players share the id, the lowest user id wins, which keeps the answer stable.
  Statement stmt = tx.Prepare("SELECT user_id FROM players WHERE fb_id = ?1 ORDER BY user_id LIMIT 1");
  stmt.Bind(1, fbId);
  return FirstInt(stmt);
}

std::string NewUniqueCode() {
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";  // 32 letters and digits
  unsigned char bytes[10];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw StoreError("no random bytes for a migration code");
  std::string code;
  // Keeps the low five bits, 0 to 31, one for each character. As 256 is a multiple of 32, every
  // character is equally likely; a byte of 42 gives index 10, the letter L.
  for (unsigned char b : bytes) code += kAlphabet[b & 31];
  return code;
}

}  // namespace server::store
