// The "game.init" members of the gacha and party events: "activityDrawList" (the player's draw
// records, with the running gacha's as a first draw would find it) and "activityPartyList" (the
// player's record of the running party).
#pragma once

#include <cstdint>

#include "server/api/game_content.h"
#include "server/store/transaction.h"
#include "server/wire/answer.h"

namespace server {

void FillGachaPartyMembers(store::Transaction& tx, const GameContent& content, std::int64_t userId, std::int64_t now,
                           wire::Json& out);

}  // namespace server
