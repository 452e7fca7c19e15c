// The like records "game.init" and "visit.init" carry as user-info entries, and the collection
// coins a like gives.
#pragma once

#include <cstdint>

#include "server/api/info_entries.h"
#include "server/store/players.h"
#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

// The info types of the like entries (USER_INFO_TYPE_UPVOTE_*): the gift, its units left and the
// units handed out and the likes received are public; the liker's period and day counts, the
// day's time and the towns liked that day are the owner's.
inline constexpr std::int64_t kUpvoteItemInfo = info::kUpvoteItem, kUpvoteItemNumInfo = info::kUpvoteItemNum,
                              kUpvoteSendItemSumInfo = info::kUpvoteSendItemSum, kUpvoteSumInfo = info::kUpvoteSum,
                              kUpvoteStageInfo = info::kUpvoteStage, kUpvoteDayInfo = info::kUpvoteDay,
                              kUpvoteDayTimeInfo = info::kUpvoteDayTime,
                              kUpvoteVisitedFriendsInfo = info::kUpvoteVisitedFriends;
// The collection coins (USER_INFO_TYPE_COLLECTION_TOKEN), a count as text.
inline constexpr std::int64_t kCollectionTokenInfo = info::kCollectionToken;

// Adds the eight like entries to a profileInfoList map; the day's counts of an earlier day read 0.
void AddLikeEntries(store::Transaction& tx, const store::Player& player, std::int64_t now, wire::Json& infoList);
std::int64_t CollectionCoins(store::Transaction& tx, std::int64_t userId);
void AddCollectionCoins(store::Transaction& tx, std::int64_t userId, std::int64_t amount, std::int64_t now);

}  // namespace server
