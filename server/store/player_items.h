// A player's owned items (one record per item definition), user-info entries and statistics
// log. Functions work inside the caller's transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct OwnedItem {
  std::int64_t itemId = 0;
  std::int64_t itemDefId = 0;
  std::int64_t type = 0;
  std::int64_t count = 0;
  std::int64_t expireTime = 0;
  std::int64_t updateTime = 0;
};

// In the order they were first owned.
std::vector<OwnedItem> LoadItems(Transaction& tx, std::int64_t userId);
std::optional<OwnedItem> FindItem(Transaction& tx, std::int64_t userId, std::int64_t itemDefId);
// Sets the owned count (a new record when the player owned none; the record stays at 0).
void SetItemCount(Transaction& tx, std::int64_t userId, std::int64_t itemDefId, std::int64_t type, std::int64_t count,
                  std::int64_t now);

struct InfoEntry {
  std::int64_t infoType = 0;
  std::string info;
  std::int64_t time = 0;
};

// By info type.
std::vector<InfoEntry> LoadInfo(Transaction& tx, std::int64_t userId);
// The entries whose type lies in [firstType, lastType], by type.
std::vector<InfoEntry> LoadInfoRange(Transaction& tx, std::int64_t userId, std::int64_t firstType,
                                     std::int64_t lastType);
// The entry of one type, if stored.
std::optional<InfoEntry> FindInfo(Transaction& tx, std::int64_t userId, std::int64_t infoType);
void SetInfo(Transaction& tx, std::int64_t userId, const InfoEntry& entry);

struct LogEntry {
  std::string act, tid, item, value;
};
// Adds the row and drops the player's oldest ones beyond kLogRowsPerPlayer.
inline constexpr std::int64_t kLogRowsPerPlayer = 500;
void AddLog(Transaction& tx, std::int64_t userId, std::int64_t gmt, const LogEntry& entry);

}  // namespace server::store
