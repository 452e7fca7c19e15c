// A player's guild shop shelf, kept as the `RandomShop` record the client reads (typeId, the
// goods by id with 1 for sold out, the second of the last draw). Functions work inside the
// caller's transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>

#include "server/store/transaction.h"
#include "server/wire/answer.h"

namespace server::store {

void CreateGuildShopTables(Transaction& tx);

std::optional<wire::Json> LoadGuildShelf(Transaction& tx, std::int64_t userId);
void SaveGuildShelf(Transaction& tx, std::int64_t userId, const wire::Json& shelf);

}  // namespace server::store
