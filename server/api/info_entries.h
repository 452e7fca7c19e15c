// The server's user-info entry numbers (the "infoType" of "profileInfoList"), all in one list so
// that no number serves two entries. Entries the client names in its TypeDefine settings carry
// that name (USER_INFO_TYPE_*); the server's own entries carry a description.
#pragma once

#include <cstdint>

namespace server::info {

// The numbering has gaps, for instance from 14 to 30 and from 48 to 77, so a constant's value
// can't be taken from its position. Two constants given the same value would still compile, and
// nothing here compares this list with kEntries: a new number needs its constant here and its row
// there, added together.
inline constexpr std::int64_t kTownName = 1, kHeadIcon = 2, kWatering = 3, kCashier = 4, kCocToken = 5, kBlocks = 6,
                              kTicket = 7, kMissions = 8, kAchievementsFinished = 9, kAchievementScore = 10,
                              kAchievementRewards = 11, kServedToday = 12, kCollectedSeries = 13,
                              kCollectionToken = 14, kRechargeRecords = 30, kGuild = 40, kUpvoteItem = 41,
                              kUpvoteItemNum = 42, kUpvoteSendItemSum = 43, kUpvoteSum = 44, kUpvoteStage = 45,
                              kUpvoteDay = 46, kUpvoteDayTime = 47, kUpvoteVisitedFriends = 48, kTradeDay = 77,
                              kFirstDelivery = 111, kResetsToday = 113;

// Pairs a number with a readable name, so the whole numbering can be walked as data.
struct Entry {
  // Points at a string literal, which lives as long as the program and is not freed.
  const char* name;
  std::int64_t number;
};

// Each constant above has one row here, in rising order of number, which makes a number used twice
// easy to spot. The table is constexpr, so it can also be examined at compile time, and its length
// follows from the rows.
inline constexpr Entry kEntries[] = {
    {"USER_INFO_TYPE_TOWN_NAME", kTownName},
    {"USER_INFO_TYPE_HEAD_IMG_ID", kHeadIcon},
    {"USER_INFO_TYPE_WATER_COUNT", kWatering},
    {"USER_INFO_TYPE_CASHIER", kCashier},
    {"USER_INFO_TYPE_COC_TOKEN", kCocToken},
    {"USER_INFO_TYPE_BLOCK", kBlocks},
    {"USER_INFO_TYPE_AIRPLANE_TICKET", kTicket},
    {"USER_INFO_TYPE_MISSIONS", kMissions},
    {"USER_INFO_TYPE_ACHIEVEMENT_FINISHED", kAchievementsFinished},
    {"USER_INFO_TYPE_ACHIEVEMENT_SCORE", kAchievementScore},
    {"USER_INFO_TYPE_ACHIEVEMENT_REWARD_OBTAINED", kAchievementRewards},
    {"orders served today by order type", kServedToday},
    {"USER_INFO_TYPE_COLLECTED_SERIES", kCollectedSeries},
    {"USER_INFO_TYPE_COLLECTION_TOKEN", kCollectionToken},
    {"USER_INFO_TYPE_RECHARGE_RECORDS", kRechargeRecords},
    {"the player's guild id", kGuild},
    {"USER_INFO_TYPE_UPVOTE_ITEM", kUpvoteItem},
    {"USER_INFO_TYPE_UPVOTE_ITEMNUM", kUpvoteItemNum},
    {"USER_INFO_TYPE_UPVOTE_SENDITEMSUM", kUpvoteSendItemSum},
    {"USER_INFO_TYPE_UPVOTE_SUM", kUpvoteSum},
    {"USER_INFO_TYPE_UPVOTE_STAGE", kUpvoteStage},
    {"USER_INFO_TYPE_UPVOTE_DAY", kUpvoteDay},
    {"USER_INFO_TYPE_UPVOTE_DAY_TIME", kUpvoteDayTime},
    {"USER_INFO_TYPE_UPVOTE_VISITEDFRIENDS", kUpvoteVisitedFriends},
    {"the market's trading day", kTradeDay},
    {"the first order delivery", kFirstDelivery},
    {"paid order resets today by order type", kResetsToday},
};

}  // namespace server::info
