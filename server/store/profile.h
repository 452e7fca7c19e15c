// A player's own settings and what the main screen polls: the chosen language, the gift codes
// redeemed, the like record, and one-shot notification flags that a feature raises and the next
// "game.bubble" takes. Functions work inside the caller's transaction; values reach SQL only
// through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/store/transaction.h"

namespace server::store {

void CreateProfileTables(Transaction& tx);

std::optional<std::int64_t> LoadLanguage(Transaction& tx, std::int64_t userId);
void SaveLanguage(Transaction& tx, std::int64_t userId, std::int64_t languageIndex);

// Whether the player redeemed this code, or any code of the batch (a non-empty batch).
bool RedeemedCode(Transaction& tx, std::int64_t userId, const std::string& code);
bool RedeemedBatch(Transaction& tx, std::int64_t userId, const std::string& batch);
// Redemptions of the code over all players.
std::int64_t CodeRedemptions(Transaction& tx, const std::string& code);
void SaveRedemption(Transaction& tx, std::int64_t userId, const std::string& code, const std::string& batch,
                    std::int64_t time);

// The like record a player's settings window shows; zeros for a player nobody liked yet.
struct LikeRecord {
  std::int64_t upvoteSum = 0, upvoteStage = 0, upvoteDay = 0, upvoteDayTime = 0, upvoteRewardItemId = 0,
               upvoteRewardCount = 0, upvoteTotalRewardCount = 0, awardId = 0, upvoteTotalCount = 0,
               upvoteStageCount = 0, upvotepLastTime = 0;
};
LikeRecord LoadLikes(Transaction& tx, std::int64_t userId);
void SaveLikes(Transaction& tx, std::int64_t userId, const LikeRecord& record);

// Notification flags by name ("shopSell": the player's market stall sold something).
void RaiseFlag(Transaction& tx, std::int64_t userId, const std::string& name);
// Whether the flag was raised; it is lowered again.
bool TakeFlag(Transaction& tx, std::int64_t userId, const std::string& name);

}  // namespace server::store
