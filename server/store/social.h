// Who follows whom, the friend codes and the footsteps (who visited or helped a town). Two players
// who follow each other are friends. Functions work inside the caller's transaction; values reach
// SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

void CreateSocialTables(Transaction& tx);

// A follow of `userId` to `targetId`; true when it is new.
bool SaveFollow(Transaction& tx, std::int64_t userId, std::int64_t targetId, std::int64_t time);
// True when there was one.
bool DeleteFollow(Transaction& tx, std::int64_t userId, std::int64_t targetId);
bool Follows(Transaction& tx, std::int64_t userId, std::int64_t targetId);
// The ids the player follows, oldest follow first.
std::vector<std::int64_t> Following(Transaction& tx, std::int64_t userId);
struct Fan {
  std::int64_t userId = 0;
  bool seen = false;  // the followed player has loaded the fan list since
};
// The players who follow `userId`, oldest follow first.
std::vector<Fan> Fans(Transaction& tx, std::int64_t userId);
void MarkFansSeen(Transaction& tx, std::int64_t userId);

// The player's friend code, if one was given.
std::optional<std::string> LoadFriendCode(Transaction& tx, std::int64_t userId);
// False when another player holds the code already.
bool SaveFriendCode(Transaction& tx, std::int64_t userId, const std::string& code);
std::optional<std::int64_t> FindByFriendCode(Transaction& tx, const std::string& code);

enum class Footstep : int { kVisit = 0, kHelp = 1 };
// One footprint per visitor and kind; a later one moves it to the front.
void SaveFootstep(Transaction& tx, std::int64_t ownerId, std::int64_t visitorId, Footstep kind, std::int64_t time);
// The latest `limit` visitors (or helpers) of the town, newest first.
std::vector<std::int64_t> Footsteps(Transaction& tx, std::int64_t ownerId, Footstep kind, int limit);

}  // namespace server::store

namespace server::store {

// Likes given, one per liker, town and server day.
void SaveLikeGiven(Transaction& tx, std::int64_t likerId, std::int64_t targetId, std::int64_t day);
bool LikedOnDay(Transaction& tx, std::int64_t likerId, std::int64_t targetId, std::int64_t day);
// The towns the player liked that day, in the order liked.
std::vector<std::int64_t> LikesOnDay(Transaction& tx, std::int64_t likerId, std::int64_t day);

}  // namespace server::store
