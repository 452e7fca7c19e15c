// The whole state of one town as the answer of "game.init" and "visit.init": the 51 members in
// the client's order, from the store. Members of features the server does not keep yet are
// empty maps or empty records.
#pragma once

#include <cstdint>
#include <optional>

#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

// Nothing when the user has no player record.
std::optional<wire::Json> TownPayload(store::Transaction& tx, std::int64_t userId);

}  // namespace server
