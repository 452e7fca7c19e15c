// The like record of a town (the own one in Instance, a visited one in Neighbor): the gift that
// likers get and how many of it are left, the units handed out and the likes received, and the
// player's own likes given today and in the period, with the towns liked today.
#pragma once

#include <cstdint>
#include <string>

#include "src/core/iproxy.h"
#include "src/core/proxy.h"

class LikeProxy : public Proxy<LikeProxy>, public IProxy {
 public:
  std::int32_t currGiftItemId = 0;   // the likers' gift; 0 for none
  std::int32_t currGiftItemNum = 0;  // how many of it are left
  std::int32_t allSendGiftNum = 0;   // gifts handed out
  std::int32_t sum_total = 0;        // likes received in all
  std::int32_t sum_period = 0, sum_day = 0, last_like_time = 0;
  std::string likeFriendsId;  // the user ids liked today, "," between them, maybe in "[" "]"
  int likeTotalNumConfig = 0;  // Bm_gameConfig dailyLikeLimit

  LikeProxy();
  void NewOrClear() override {}
  // The eight USER_INFO_TYPE_UPVOTE_* entries of the payload.
  void Init(const GameInitAck& ack) override;

  void Refresh(std::int32_t itemId, std::int32_t itemNum, std::int32_t totalSend, std::int32_t likeMeTotal,
               std::int32_t sumPeriod, std::int32_t sumDay, std::int32_t likeLastTime);
  // An "upvote.getInfo" answer: the four counters it carries; the period, day and time stay.
  void Refresh(std::int32_t giftItemId, std::int32_t giftCount, std::int32_t handedOut, std::int32_t total) {
    Refresh(giftItemId, giftCount, handedOut, total, sum_period, sum_day, last_like_time);
  }
  bool canChangeGift() const { return currGiftItemId < 1; }
  bool CanILikeOther(int friendId);
  bool CanILikeThisFriend(int friendId);
  void MeLikeOther(int friendId);
  void OtherLikeMe();
};
