// A guild member's daily task list: the server day it was drawn for, the task ids in the order
// drawn with their states (0 offered, 1 done, 2 taken, 3 ready to submit), the submissions and
// paid resets left that day. Functions work inside the caller's transaction; values reach SQL
// only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct GuildTaskList {
  std::int64_t day = -1;       // the server day of the draw
  std::int64_t guildLevel = 0; // the guild level the list was drawn for
  std::vector<std::pair<std::int64_t, std::int64_t>> tasks;  // task id, state
  std::int64_t canFinishCount = 0, canRefCount = 0;
  std::int64_t updateTime = 0;
};

void CreateGuildTaskTables(Transaction& tx);

std::optional<GuildTaskList> LoadGuildTasks(Transaction& tx, std::int64_t userId);
void SaveGuildTasks(Transaction& tx, std::int64_t userId, const GuildTaskList& list);
// The member's finished guild tasks, all days together.
std::int64_t FinishedGuildTasks(Transaction& tx, std::int64_t userId);
void AddFinishedGuildTask(Transaction& tx, std::int64_t userId);

}  // namespace server::store
