// A player's gacha and party records, each kept as the JSON the client reads: the draw record per
// gacha activity (free draws, counts, special prizes won) and the party record per party
// activity (phase, tasks, friends who joined, times), beside how many parties the player joined.
// Functions work inside the caller's transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/store/transaction.h"
#include "server/wire/answer.h"

namespace server::store {

void CreateGachaPartyTables(Transaction& tx);

std::optional<wire::Json> LoadDraw(Transaction& tx, std::int64_t userId, std::int64_t activityId);
void SaveDraw(Transaction& tx, std::int64_t userId, std::int64_t activityId, const wire::Json& record);
std::vector<wire::Json> LoadDraws(Transaction& tx, std::int64_t userId);

std::optional<wire::Json> LoadParty(Transaction& tx, std::int64_t userId, std::int64_t activityId);
void SaveParty(Transaction& tx, std::int64_t userId, std::int64_t activityId, const wire::Json& record);
// Parties of the activity the player joined as a friend.
std::int64_t PartyJoins(Transaction& tx, std::int64_t userId, std::int64_t activityId);
void SavePartyJoins(Transaction& tx, std::int64_t userId, std::int64_t activityId, std::int64_t joins);

}  // namespace server::store
