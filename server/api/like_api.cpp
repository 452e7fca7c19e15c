// The likes of towns; the caller is the session's user, the daily limit (Bm_gameConfig
// dailyLikeLimit) and the bonus (type define "LikeCurrencyBonusCount") come from the content.
// - "upvote.click" [user, town owner]: not the own town, within the day's limit, once per town and
//   server day. The liker gets one unit of the owner's gift while it lasts (not above the liker's
//   level) and the bonus collection coins; the owner's total grows by one. The robot friend's
//   town takes no likes. Answers the owner's
//   totals: upvoteSum, upvoteRewardCount (units left) and awardId (the unit given, 0 for none).
// - "upvote.addReward" [user, item, count]: puts up a gift for likers from the caller's depots;
//   refused while a gift with units left is up. The item is one the client offers: open at the
//   caller's level, collected when it is a collection piece, at most 100 units.
#include <algorithm>
#include <exception>
#include <string>

#include "server/api/catalogue.h"
#include "server/api/grants.h"
#include "server/api/likes.h"
#include "server/api/params.h"
#include "server/api/rankings.h"
#include "server/api/robot.h"
#include "server/api/store_purchase.h"
#include "server/api/server_day.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/profile.h"
#include "server/store/social.h"
#include "server/wire/codes.h"

namespace server {
namespace {

Json LikeAnswer(const store::LikeRecord& owner, std::int64_t awardId) {
  return Json{{"upvoteSum", owner.upvoteSum},
              {"upvoteStage", owner.upvoteStage},
              {"upvoteDay", owner.upvoteDay},
              {"upvoteDayTime", owner.upvoteDayTime},
              {"upvoteRewardItemId", owner.upvoteRewardItemId},
              {"upvoteRewardCount", owner.upvoteRewardCount},
              {"upvoteTotalRewardCount", owner.upvoteTotalRewardCount},
              {"awardId", awardId},
              {"upvoteTotalCount", owner.upvoteTotalCount},
              {"upvoteStageCount", owner.upvoteStageCount},
              {"upvotepLastTime", owner.upvotepLastTime}};
}

// The most units one gift for likers holds.
constexpr std::int64_t kMostGiftUnits = 100;

// The liker's count of likes given on the day of `now`.
std::int64_t LikesToday(const store::Player& player, const store::LikeRecord& r, std::int64_t now) {
  return r.upvoteDayTime > 0 && ServerDay(player, r.upvoteDayTime) == ServerDay(player, now) ? r.upvoteDay : 0;
}

Message Click(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto target = IntParam(c, 1);
  if (!target) return BadParameter("parameter 2 is not a user id");
  if (*target == c.userId()) return Refuse(codes::kLikeOwnTown, "a player likes other players' towns");
  if (GlobalRobotInfo(content).value("userId", std::int64_t{0}) == *target)
    return Refuse(codes::kLikeRobotTown, "the robot friend's town takes no likes");
  auto liker = store::LoadPlayer(c.tx(), c.userId());
  auto owner = store::LoadPlayer(c.tx(), *target);
  if (!liker || !owner) return Refuse(codes::kVisitTargetUnavailable, "that player has no town");
  store::LikeRecord mine = store::LoadLikes(c.tx(), c.userId());
  const std::int64_t today = ServerDay(*liker, c.gmt());
  const std::int64_t given = LikesToday(*liker, mine, c.gmt());
  if (given >= content.profile().dailyLikeLimit()) return Refuse(codes::kLikeDailyLimit, "no like left today");
  if (store::LikedOnDay(c.tx(), c.userId(), *target, today)) return Refuse(codes::kLikedToday, "liked today already");

  store::LikeRecord theirs = store::LoadLikes(c.tx(), *target);
  std::int64_t awardId = 0;
  if (theirs.upvoteRewardItemId > 0 && theirs.upvoteRewardCount > 0) {
    awardId = theirs.upvoteRewardItemId;
    const ItemDef* def = content.Item(awardId);
    // A unit above the liker's level stays with the owner; the client shows why.
    if (!def || def->unlockLv <= liker->level) {
      if (auto refusal = Grant(c, content, *liker, Cost{Cost::kItem, awardId, 1}, DepotRule::kPastLimit))
        return *refusal;
      theirs.upvoteRewardCount -= 1;
      theirs.upvoteTotalRewardCount += 1;
    }
  }
  theirs.upvoteSum += 1;
  theirs.upvoteTotalCount += 1;
  theirs.upvotepLastTime = c.gmt();
  const std::int64_t units = theirs.upvoteRewardCount;
  if (theirs.upvoteRewardCount <= 0) {
    theirs.upvoteRewardItemId = 0;
    theirs.upvoteRewardCount = 0;
  }
  store::SaveLikes(c.tx(), *target, theirs);
  AddRankScore(c.tx(), content, *target, RankAction::kLikesReceived, 1, c.gmt());

  mine.upvoteDay = given + 1;
  mine.upvoteDayTime = c.gmt();
  mine.upvoteStage += 1;
  mine.upvoteStageCount += 1;
  store::SaveLikes(c.tx(), c.userId(), mine);
  store::SaveLikeGiven(c.tx(), c.userId(), *target, today);
  AddCollectionCoins(c.tx(), c.userId(), content.profile().likeBonusCoins(), c.gmt());
  store::SavePlayer(c.tx(), *liker);
  Json answer = LikeAnswer(theirs, awardId);
  answer["upvoteRewardCount"] = std::max<std::int64_t>(units, 0);
  return Message::Ok(std::move(answer));
}

Message AddReward(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto item = IntParam(c, 1);
  auto count = IntParam(c, 2);
  if (!item) return BadParameter("parameter 2 is not an item");
  if (!count || *count < 1) return BadParameter("parameter 3 is not a positive count");
  store::LikeRecord mine = store::LoadLikes(c.tx(), c.userId());
  if (mine.upvoteRewardItemId > 0 && mine.upvoteRewardCount > 0)
    return Refuse(codes::kLikeGiftStillUp, "a gift with units left is up");
  const ItemDef* def = content.Item(*item);
  auto held = store::FindItem(c.tx(), c.userId(), *item);
  if (!def || (def->warehouseId != 2401 && def->warehouseId != 2402) || !held || held->count < *count)
    return Refuse(codes::kLikeGiftNotHeld, "the caller holds no such count of a depot item");
  if (*count > kMostGiftUnits) return Refuse(codes::kLikeGiftTooMany, "a gift holds at most 100 units");
  auto owner = store::LoadPlayer(c.tx(), c.userId());
  if (!owner || def->unlockLv > owner->level || (def->isCollection && !IsCollected(c, *item)))
    return Refuse(codes::kLikeGiftLocked, "the item is not open to the caller");
  store::SetItemCount(c.tx(), c.userId(), *item, held->type, held->count - *count, c.gmt());
  mine.upvoteRewardItemId = *item;
  mine.upvoteRewardCount = *count;
  store::SaveLikes(c.tx(), c.userId(), mine);
  return Message::Ok();
}

}  // namespace

void AddLikeEntries(store::Transaction& tx, const store::Player& player, std::int64_t now, Json& infoList) {
  const store::LikeRecord r = store::LoadLikes(tx, player.userId);
  const bool today = r.upvoteDayTime > 0 && ServerDay(player, r.upvoteDayTime) == ServerDay(player, now);
  std::string liked;
  if (today)
    for (std::int64_t id : store::LikesOnDay(tx, player.userId, ServerDay(player, now)))
      liked += (liked.empty() ? "" : ",") + std::to_string(id);
  auto put = [&](std::int64_t type, std::string info) {
    infoList[std::to_string(type)] =
        Json{{"userId", player.userId}, {"infoType", type}, {"info", std::move(info)}, {"time", r.upvoteDayTime}};
  };
  put(kUpvoteItemInfo, std::to_string(r.upvoteRewardItemId));
  put(kUpvoteItemNumInfo, std::to_string(r.upvoteRewardCount));
  put(kUpvoteSendItemSumInfo, std::to_string(r.upvoteTotalRewardCount));
  put(kUpvoteSumInfo, std::to_string(r.upvoteSum));
  put(kUpvoteStageInfo, std::to_string(r.upvoteStage));
  put(kUpvoteDayInfo, std::to_string(today ? r.upvoteDay : 0));
  put(kUpvoteDayTimeInfo, std::to_string(r.upvoteDayTime));
  put(kUpvoteVisitedFriendsInfo, "[" + liked + "]");
}

std::int64_t CollectionCoins(store::Transaction& tx, std::int64_t userId) {
  for (const store::InfoEntry& e : store::LoadInfo(tx, userId))
    if (e.infoType == kCollectionTokenInfo) {
      try {
        return std::stoll(e.info);
      } catch (const std::exception&) {
        return 0;
      }
    }
  return 0;
}

void AddCollectionCoins(store::Transaction& tx, std::int64_t userId, std::int64_t amount, std::int64_t now) {
  if (amount <= 0) return;
  store::SetInfo(tx, userId, {kCollectionTokenInfo, std::to_string(CollectionCoins(tx, userId) + amount), now});
}

void RegisterLikeApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("upvote.click", Access::kSession, [content](Context& c) { return Click(c, *content); });
  api.Register("upvote.addReward", Access::kSession, [content](Context& c) { return AddReward(c, *content); });
}

}  // namespace server
