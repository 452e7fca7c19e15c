// What the activities family gives "game.init" and "game.notice" (server/api/activity_api.cpp).
#pragma once

#include <cstdint>

#include "server/api/game_content.h"
#include "server/store/transaction.h"

namespace server {

// {user id text: the sign-in record}; {} before the first sign-in.
wire::Json ActivitySignedInfo(store::Transaction& tx, std::int64_t userId);
// The content's valid notices whose time window holds `now` and whose language is the player's
// (language 0: every language), by notice id text.
wire::Json NoticeList(store::Transaction& tx, std::int64_t userId, std::int64_t now, const GameContent& content);

}  // namespace server
