/*
 * Keeps one shelf per player as JSON text, where a save replaces the whole shelf and a load gives
 * it back parsed.
 */
#include "server/store/guild_shop.h"

#include <nlohmann/json.hpp>

#include "server/store/statement.h"

namespace server::store {

void CreateGuildShopTables(Transaction& tx) {
  tx.Exec("CREATE TABLE IF NOT EXISTS coc_shelves (user_id INTEGER PRIMARY KEY, shelf TEXT NOT NULL)");
}

std::optional<wire::Json> LoadGuildShelf(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare("SELECT shelf FROM coc_shelves WHERE user_id = ?1");
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  auto parsed = wire::Json::parse(s.Text(0), nullptr, false);
  // Unparsable text gives a discarded value, which also fails this test, so the caller sees an
  // unreadable shelf the same way as one never stored.
  if (!parsed.is_object()) return std::nullopt;
  return parsed;
}

void SaveGuildShelf(Transaction& tx, std::int64_t userId, const wire::Json& shelf) {
  tx.Prepare("INSERT INTO coc_shelves (user_id, shelf) VALUES (?1, ?2) ON CONFLICT (user_id) DO UPDATE SET shelf = ?2")
      .Bind(1, userId)
      .Bind(2, shelf.dump())
      .Run();
}

}  // namespace server::store
