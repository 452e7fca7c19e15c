// The players' records of the client-run activities: the daily sign-in (one row per player) and
// the seven-day gift (its start and the days claimed, in claim order). Functions work inside the
// caller's transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct SignInRecord {
  std::int64_t currSignedCount = 0, totalSignedCount = 0, signedTime = 0;
};

struct SevenDayRecord {
  std::int64_t startTime = 0;
  std::vector<std::int64_t> claimedDays;  // in claim order
};

void CreateEventTables(Transaction& tx);

std::optional<SignInRecord> LoadSignIn(Transaction& tx, std::int64_t userId);
void SaveSignIn(Transaction& tx, std::int64_t userId, const SignInRecord& record);

std::optional<SevenDayRecord> LoadSevenDay(Transaction& tx, std::int64_t userId, std::int64_t activityId);
void StartSevenDay(Transaction& tx, std::int64_t userId, std::int64_t activityId, std::int64_t startTime);
void AddSevenDayClaim(Transaction& tx, std::int64_t userId, std::int64_t activityId, std::int64_t day);

}  // namespace server::store
