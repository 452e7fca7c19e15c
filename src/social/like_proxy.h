// The player's own like record as the settings window shows it: likes received, the gift that
// visitors get for a like and how many of it are left, and how many were handed out.
#pragma once

#include <cstdint>

#include "src/core/proxy.h"

class LikeProxy : public Proxy<LikeProxy> {
 public:
  std::int32_t sum_total = 0;        // likes received in all
  std::int32_t currGiftItemId = 0;   // the visitors' gift
  std::int32_t currGiftItemNum = 0;  // how many of it are left
  std::int32_t sum_sendItem = 0;     // gifts handed out
  std::int32_t sum_period = 0, sum_day = 0, last_like_time = 0;

  // An "upvote.getInfo" answer: the four counters it carries; the period, day and time stay.
  void Refresh(std::int32_t giftItemId, std::int32_t giftCount, std::int32_t handedOut, std::int32_t total) {
    currGiftItemId = giftItemId;
    currGiftItemNum = giftCount;
    sum_sendItem = handedOut;
    sum_total = total;
  }
};
