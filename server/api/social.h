// The social records other answers carry: a player as a friend record and the three follow maps.
#pragma once

#include <cstdint>
#include <string>

#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

// userId, userLevel, townName in double quotes, headImgId, isNew (0 = a fan not seen yet); null
// for a user without a player record.
wire::Json FriendRecord(store::Transaction& tx, std::int64_t userId, bool seen);
// friendsInfoList (mutual follows), fansInfoList, followingInfoList (the other two without the
// mutual ones), friendsCount.
wire::Json FriendsRecord(store::Transaction& tx, std::int64_t userId);
// The player's friend code, made (unique, random) when the player has none yet.
std::string EnsureFriendCode(store::Transaction& tx, std::int64_t userId);

}  // namespace server
