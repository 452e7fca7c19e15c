// Players: login identities, the profile with coins and diamonds, and the migration code. Every
// function works inside the caller's transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/transaction.h"

namespace server::store {

// User ids: players who log in take ids below kFirstReservedUserId, in order from 1. The ids from
// it on are never handed out by a login: seeded players take theirs from [kFirstSeededUserId,
// kLastSeededUserId], and fixed players of the content (the robot friend) lie above.
inline constexpr std::int64_t kFirstReservedUserId = 1'000'000'000;
inline constexpr std::int64_t kFirstSeededUserId = kFirstReservedUserId;
inline constexpr std::int64_t kLastSeededUserId = 1'999'999'999;

struct Player {
  std::int64_t userId = 0;
  std::string uniqueCode;  // the account's migration code
  bool codeUsed = false;   // its code has moved it to another login identity
  bool migrated = false;   // this account's identity has taken over another account
  std::string fbId;
  std::string townName;
  std::int64_t timezoneOffset = 0;
  std::int64_t level = 1, exp = 0, token = 0, freeToken = 0, purchasedToken = 0, commodityValue = 0, energy = 0,
               energyLimit = 0, lastEnergyChargedTime = 0, registerTime = 0, lastLoginTime = 0;
  std::int64_t money = 0, bonusMoney = 0, purchasedMoney = 0;  // diamonds
};

// The player a login identity names, if any.
std::optional<std::int64_t> FindAccount(Transaction& tx, std::string_view account);
// Points the identity at the player (a new identity, or one moved by a migration).
void BindAccount(Transaction& tx, std::string_view account, std::int64_t userId);
// Points every identity of one player at another (a migration by code).
void MoveAccounts(Transaction& tx, std::int64_t fromUserId, std::int64_t toUserId);

// Inserts the player with a new user id below the reserved ones and a new migration code;
// returns the user id.
std::int64_t InsertPlayer(Transaction& tx, Player player);
// Inserts the player under a given user id of the reserved ones (a seeded player, the robot);
// the ids later logins take are not moved by it. Throws StoreError when the id is taken.
void InsertPlayerWithId(Transaction& tx, Player player, std::int64_t userId);
// The highest user id in [from, to], if any.
std::optional<std::int64_t> HighestUserId(Transaction& tx, std::int64_t from, std::int64_t to);
std::optional<Player> LoadPlayer(Transaction& tx, std::int64_t userId);
// Writes every member but the user id and the migration code.
void SavePlayer(Transaction& tx, const Player& player);
// Replaces the player's migration code (a seeded player's known one); the caller checks it is free.
void SetUniqueCode(Transaction& tx, std::int64_t userId, std::string_view uniqueCode);
std::optional<std::int64_t> FindPlayerByCode(Transaction& tx, std::string_view uniqueCode);
std::optional<std::int64_t> FindPlayerByFacebookId(Transaction& tx, std::string_view fbId);

// Ten characters from an alphabet without look-alike letters, from the OpenSSL CSPRNG.
std::string NewUniqueCode();

}  // namespace server::store
