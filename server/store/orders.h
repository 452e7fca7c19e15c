// A player's orders, as JSON records keyed by what they belong to: the order in each slot, the
// rewards of delivered orders not yet collected (by slot), each board's delivery count, each
// special building's friendship and each train board's train order. Functions work inside the
// caller's transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

enum class OrderKind { kSlotOrder = 1, kReward = 2, kBoard = 3, kFriendship = 4, kTrain = 5 };

void CreateOrderTables(Transaction& tx);

// (key, record) of the user's records of a kind, by key.
std::vector<std::pair<std::int64_t, std::string>> LoadOrderRecords(Transaction& tx, std::int64_t userId, OrderKind kind);
std::optional<std::string> FindOrderRecord(Transaction& tx, std::int64_t userId, OrderKind kind, std::int64_t key);
void SaveOrderRecord(Transaction& tx, std::int64_t userId, OrderKind kind, std::int64_t key, std::string_view record);
void DeleteOrderRecord(Transaction& tx, std::int64_t userId, OrderKind kind, std::int64_t key);

}  // namespace server::store
