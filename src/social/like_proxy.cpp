/*
 * Keeps the like numbers of a town and decides whether the player may like someone. Init fills the
 * record from the payload, Refresh overwrites it from answers, and MeLikeOther and OtherLikeMe
 * adjust it locally by one like. CanILikeOther reads both sum_day and likeFriendsId, so
 * MeLikeOther has to change the two together.
 */
#include "src/social/like_proxy.h"

#include <algorithm>

#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/setting_keys.h"
#include "src/data/vo.h"

namespace {
// An empty, non-numeric or out-of-range entry gives 0. stoi stops at the first character that is
// no digit, so "12a" gives 12.
std::int32_t Number(const GameInitAck& ack, std::string_view type) {
  const std::string text = ack.Item(type, true);
  try {
    return text.empty() ? 0 : std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}
}  // namespace

LikeProxy::LikeProxy() {
  using Bellmeadow::Config::Bm_gameConfig;
  using Bellmeadow::Config::ConfigManager;
  if (const Bm_gameConfig* row = ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_gameConfig>() : nullptr)
    likeTotalNumConfig = row->dailyLikeLimit;
}

void LikeProxy::Init(const GameInitAck& ack) {
  namespace K = SettingKeys::TypeDefine;
  Refresh(Number(ack, K::USER_INFO_TYPE_UPVOTE_ITEM), Number(ack, K::USER_INFO_TYPE_UPVOTE_ITEMNUM),
          Number(ack, K::USER_INFO_TYPE_UPVOTE_SENDITEMSUM), Number(ack, K::USER_INFO_TYPE_UPVOTE_SUM),
          Number(ack, K::USER_INFO_TYPE_UPVOTE_STAGE), Number(ack, K::USER_INFO_TYPE_UPVOTE_DAY),
          Number(ack, K::USER_INFO_TYPE_UPVOTE_DAY_TIME));
  if (currGiftItemNum < 1) currGiftItemId = 0;
  likeFriendsId = ack.Item(K::USER_INFO_TYPE_UPVOTE_VISITEDFRIENDS, true);
}

void LikeProxy::Refresh(std::int32_t itemId, std::int32_t itemNum, std::int32_t totalSend, std::int32_t likeMeTotal,
                        std::int32_t sumPeriod, std::int32_t sumDay, std::int32_t likeLastTime) {
  currGiftItemId = itemId;
  currGiftItemNum = itemNum;
  allSendGiftNum = totalSend;
  sum_total = likeMeTotal;
  sum_period = sumPeriod;
  sum_day = sumDay;
  last_like_time = likeLastTime;
}

// With a limit of 5, a sum_day of 4 still allows a like and 5 does not. Without a config row the
// limit stays 0 and even the first like is refused.
bool LikeProxy::CanILikeOther(int friendId) { return sum_day < likeTotalNumConfig && CanILikeThisFriend(friendId); }

bool LikeProxy::CanILikeThisFriend(int friendId) {
  if (likeFriendsId.empty()) return true;
  // Whole entries are compared: in "[12,7]" friend 7 matches the second one, while friend 1 does
  // not match "12". The brackets are removed from the stored text itself, wherever they stand, so
  // "[12],7", as left by MeLikeOther, reads as "12,7".
  std::erase(likeFriendsId, '[');
  std::erase(likeFriendsId, ']');
  const std::string id = std::to_string(friendId);
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = likeFriendsId.find(',', from);
    if (likeFriendsId.compare(from, comma == std::string::npos ? std::string::npos : comma - from, id) == 0) return false;
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

void LikeProxy::MeLikeOther(int friendId) {
  ++sum_day;
  ++sum_period;
  likeFriendsId = likeFriendsId.empty() ? std::to_string(friendId) : likeFriendsId + "," + std::to_string(friendId);
}

void LikeProxy::OtherLikeMe() {
  currGiftItemNum = std::max(currGiftItemNum - 1, 0);
  // Handing out the last unit also clears the item id, which makes canChangeGift() true.
  if (currGiftItemNum < 1) currGiftItemId = 0;
  ++sum_total;
}
