// A player's little shop and hired partner: the shop's record (its stock, the period it began,
// the slots bought and the friend slots) and the partner's record (the hire or trial, the
// cooldown, the batches brought back), each kept as the JSON the client reads. Functions work
// inside the caller's transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>

#include "server/store/transaction.h"
#include "server/wire/answer.h"

namespace server::store {

void CreateLittleShopTables(Transaction& tx);

std::optional<wire::Json> LoadLittleShop(Transaction& tx, std::int64_t userId);
void SaveLittleShop(Transaction& tx, std::int64_t userId, const wire::Json& shop);
std::optional<wire::Json> LoadPartner(Transaction& tx, std::int64_t userId);
void SavePartner(Transaction& tx, std::int64_t userId, const wire::Json& partner);

}  // namespace server::store
