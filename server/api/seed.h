// Seeding a store with players and the records of later features, from one JSON file:
//
//   { "players": [ ... ], "<section>": [ ... ] }
//
// Each member is a section that one server family reads (see kSections in seed.cpp; each family
// documents its rows where it creates its tables). Sections are written in that table's order,
// all in one transaction: a file with any bad row is refused whole, with the row and the reason,
// and nothing is written. Seeded players take user ids from the reserved range
// (store::kFirstSeededUserId..kLastSeededUserId), so the players who log in keep ids from 1.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/api/game_content.h"
#include "server/store/store.h"
#include "server/wire/package.h"

namespace server {

// A row refused: where it is ("players[2]") and why.
struct SeedRefusal {
  std::string where;
  std::string reason;
  std::string text() const { return where.empty() ? reason : where + ": " + reason; }
};

// What the sections read and write while a file is seeded.
class SeedContext {
 public:
  SeedContext(store::Transaction& tx, const GameContent& content, std::int64_t now)
      : tx_(tx), content_(content), now_(now) {}
  store::Transaction& tx() { return tx_; }
  const GameContent& content() const { return content_; }
  std::int64_t now() const { return now_; }
  // The user id of a player named earlier in the file or already in the store (its account
  // "sdk:NAME"); sections that relate players name them this way.
  std::optional<std::int64_t> PlayerId(const std::string& name);
  // The user id of the player a row names in its "player" field, or the refusal of a row at
  // `where` that names none.
  std::variant<std::int64_t, SeedRefusal> RowPlayer(const wire::Json& row, const std::string& where);
  void AddPlayer(const std::string& name, std::int64_t userId) { named_[name] = userId; }
  // The players the file added, in file order.
  std::vector<std::pair<std::string, std::int64_t>> added;

 private:
  store::Transaction& tx_;
  const GameContent& content_;
  std::int64_t now_;
  std::map<std::string, std::int64_t> named_;
};

struct SeedResult {
  std::optional<SeedRefusal> refusal;  // set when nothing was written
  std::vector<std::pair<std::string, std::int64_t>> players;  // name and user id of each seeded player
};

SeedResult Seed(store::Store& store, const GameContent& content, std::string_view fileText, std::int64_t now);

// The account a seeded player logs in with: an SDK login of sdk_id NAME.
std::string SeededAccount(const std::string& name);

// The families' sections.
std::optional<SeedRefusal> SeedPlayers(SeedContext& seed, const wire::Json& rows);  // "players"
std::optional<SeedRefusal> SeedGuilds(SeedContext& seed, const wire::Json& rows);   // "guilds"
std::optional<SeedRefusal> SeedSocial(SeedContext& seed, const wire::Json& section);  // "social"
// "journalScores": rows {"player": NAME, "list": list id, "score": above 0} add to the running
// rankings of the period current at seeding, in file order (an earlier row reached it first).
std::optional<SeedRefusal> SeedJournalScores(SeedContext& seed, const wire::Json& rows);
std::optional<SeedRefusal> SeedRankings(SeedContext& seed, const wire::Json& rows);  // "rankings"
std::optional<SeedRefusal> SeedBigOrder(SeedContext& seed, const wire::Json& rows);  // "bigOrder"
std::optional<SeedRefusal> SeedLittleShop(SeedContext& seed, const wire::Json& rows);  // "littleShop"

}  // namespace server
