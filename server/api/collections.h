// The collection records "game.init" carries (collection_api.cpp).
#pragma once

#include <cstdint>

#include "server/api/game_content.h"
#include "server/store/transaction.h"

namespace server {

// "debrisList", "collectionInfoList", "handbookInfoList", and the done series and collection
// coins among the user-info entries.
void FillCollectionMembers(store::Transaction& tx, const GameContent& content, std::int64_t userId, wire::Json& out);

}  // namespace server
