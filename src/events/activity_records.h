// The event family's server records, filled from the login payload and the event answers by
// member name (maps are keyed by decimal text), and the sign-in day of the activities window.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/reflect.h"
#include "src/config/rows/Bm_game_daily_bonusConfig.h"
#include "src/data/entity.h"

namespace Vo {

// One server notice.
struct GmSaveNotice {
  std::int32_t noticeId = 0, listId = 0;
  std::string language;
  std::int32_t startTime = 0, endTime = 0;
  std::string title, content;
  std::int32_t sort = 0;
  std::string channel, picture;
  std::int32_t isValid = 0;
};

// The player's sign-in progress.
struct ActivitySigned {
  std::int32_t userId = 0, currSignedCount = 0, totalSignedCount = 0, signedTime = 0;
};

BM_FIELDS(GmSaveNotice, noticeId, listId, language, startTime, endTime, title, content, sort, channel, picture, isValid)
BM_FIELDS(ActivitySigned, userId, currSignedCount, totalSignedCount, signedTime)

}  // namespace Vo

// The player's record of one running activity (level gift pack, recharge rewards).
struct ActivityVoLP {
  static constexpr const char* ExtraTotalPrice = "totalPrice";
  static constexpr const char* ExtraRewards = "rewards";
  struct ExtraExt {
    double totalPrice = 0;
    std::optional<std::map<std::string, std::int32_t>> rewards;  // the claimed recharge tiers
  };
  std::int32_t userId = 0, activityId = 0, count = 0, expireTime = 0;
  std::string eventId;
  std::optional<ExtraExt> extra;
};
BM_FIELDS(ActivityVoLP::ExtraExt, totalPrice, rewards)
BM_FIELDS(ActivityVoLP, userId, activityId, count, expireTime, eventId, extra)

// The server's switch of one activity.
struct ActivityVoGM {
  std::int32_t activityId = 0, starting = 0, ending = 0, status = 0;
};
BM_FIELDS(ActivityVoGM, activityId, starting, ending, status)

// The seven-day gift's progress: days reached, the event's start, and the claims in order.
struct ActivitySignVo {
  std::int32_t day = 0, lastLoginTime = 0;
  std::optional<std::map<std::string, std::int32_t>> rewardDays;
};
BM_FIELDS(ActivitySignVo, day, lastLoginTime, rewardDays)

// One day of the daily sign-in.
class SignInData {
 public:
  explicit SignInData(const Bellmeadow::Config::Bm_game_daily_bonusConfig& row)
      : config(row), bonous(row.bonusId, row.bonusCount) {}
  Bellmeadow::Config::Bm_game_daily_bonusConfig config;
  EntityData bonous;
  bool bToday = false;
  bool bSigned = false;
  // The reward can be applied now; a reward that would overflow a depot shows the depot-full tip.
  bool bCanSign() const;
};
