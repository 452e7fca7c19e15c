/*
 * Turns the text of a seed file into store records. Seed parses the text and checks its outer
 * shape, then hands each section's rows to that family's function from kSections. The functions
 * share one SeedContext, which carries the open transaction and the names resolved so far, so
 * later rows can refer to earlier players. The first refusal ends the run.
 */
#include "server/api/seed.h"

#include <functional>
#include <set>

#include "server/store/players.h"

namespace server {
namespace {

using wire::Json;
using Section = std::optional<SeedRefusal> (*)(SeedContext&, const Json&);

// Every section a seed file may hold, in the order they are written (a later family relates the
// players of the first). A family adds its section here.
constexpr std::pair<const char*, Section> kSections[] = {
    {"players", &SeedPlayers},
    {"guilds", &SeedGuilds},
    {"social", &SeedSocial},
    {"journalScores", &SeedJournalScores},
    {"rankings", &SeedRankings},
    {"bigOrder", &SeedBigOrder},
    {"littleShop", &SeedLittleShop},
};

}  // namespace

std::string SeededAccount(const std::string& name) { return "sdk:" + name; }

std::optional<std::int64_t> SeedContext::PlayerId(const std::string& name) {
  // Names registered through AddPlayer win over accounts in the store.
  if (auto it = named_.find(name); it != named_.end()) return it->second;
  return store::FindAccount(tx_, SeededAccount(name));
}

std::variant<std::int64_t, SeedRefusal> SeedContext::RowPlayer(const wire::Json& row, const std::string& where) {
  // The order matters: operator[] on a const JSON object requires the key to exist.
  if (!row.is_object() || !row.contains("player") || !row["player"].is_string()) return SeedRefusal{where, "names no player"};
  auto userId = PlayerId(row["player"].get<std::string>());
  if (!userId) return SeedRefusal{where, "names no player of the file or the store"};
  return *userId;
}

SeedResult Seed(store::Store& store, const GameContent& content, std::string_view fileText, std::int64_t now) {
  SeedResult result;
  // With exceptions off, malformed text yields a discarded value instead of throwing.
  Json doc = Json::parse(fileText, nullptr, false);
  if (doc.is_discarded()) {
    result.refusal = SeedRefusal{"", "the file is not JSON"};
    return result;
  }
  if (!doc.is_object()) {
    result.refusal = SeedRefusal{"", "the file is not a JSON object of sections"};
    return result;
  }
  // Checks every key before the transaction opens, so a misspelled section is refused before any
  // row is written.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    bool known = false;
    for (const auto& [name, section] : kSections) known = known || it.key() == name;
    if (!known) {
      result.refusal = SeedRefusal{it.key(), "no server family reads this section"};
      return result;
    }
    if (!it->is_array()) {
      result.refusal = SeedRefusal{it.key(), "the section is not a list of rows"};
      return result;
    }
  }
  store::Transaction tx = store.Begin();
  SeedContext seed(tx, content, now);
  // Walks the table, not the document: a file listing guilds before players still gets its players
  // first.
  for (const auto& [name, section] : kSections) {
    auto rows = doc.find(name);
    if (rows == doc.end()) continue;
    if (auto refusal = section(seed, *rows)) {
      result.refusal = std::move(refusal);
      return result;  // the transaction rolls back
    }
  }
  tx.Commit();
  // Filled only after the commit, so a refused result lists no players.
  result.players = std::move(seed.added);
  return result;
}

}  // namespace server
