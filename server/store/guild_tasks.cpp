/*
 * Keeps one row per member holding the daily list and a running count of finished tasks. The two
 * are written apart, so neither write disturbs the other. Only saving a list creates the row, so
 * that has to happen before a finished task can be counted; until then the count reads as 0 and
 * raising it changes nothing.
 */
#include "server/store/guild_tasks.h"

#include <nlohmann/json.hpp>

#include "server/store/statement.h"

namespace server::store {

void CreateGuildTaskTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS coc_tasks (user_id INTEGER PRIMARY KEY, day INTEGER NOT NULL, guild_level INTEGER "
      "NOT NULL, tasks TEXT NOT NULL, can_finish INTEGER NOT NULL, can_ref INTEGER NOT NULL, update_time INTEGER "
      "NOT NULL, finished INTEGER NOT NULL DEFAULT 0)");
}

std::optional<GuildTaskList> LoadGuildTasks(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare(
      "SELECT day, guild_level, tasks, can_finish, can_ref, update_time FROM coc_tasks WHERE user_id = ?1");
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  GuildTaskList l;
  l.day = s.Int(0);
  l.guildLevel = s.Int(1);
  auto tasks = nlohmann::json::parse(s.Text(2), nullptr, false);
  // Only pairs of integers are taken, such as [12,0] for task 12 in state 0; other elements are
  // dropped without failing the load.
  if (tasks.is_array())
    for (const auto& t : tasks)
      if (t.is_array() && t.size() == 2 && t[0].is_number_integer() && t[1].is_number_integer())
        l.tasks.emplace_back(t[0].get<std::int64_t>(), t[1].get<std::int64_t>());
  l.canFinishCount = s.Int(3);
  l.canRefCount = s.Int(4);
  l.updateTime = s.Int(5);
  return l;
}

void SaveGuildTasks(Transaction& tx, std::int64_t userId, const GuildTaskList& l) {
  // Starting from an array makes an empty list dump as [] instead of null.
  nlohmann::json tasks = nlohmann::json::array();
  for (const auto& [id, state] : l.tasks) tasks.push_back({id, state});
  // finished is absent from both column lists, so a new row starts at its default 0 and a new
  // day's list keeps the total.
  tx.Prepare(
        "INSERT INTO coc_tasks (user_id, day, guild_level, tasks, can_finish, can_ref, update_time) VALUES (?1, ?2, "
        "?3, ?4, ?5, ?6, ?7) ON CONFLICT (user_id) DO UPDATE SET day = ?2, guild_level = ?3, tasks = ?4, "
        "can_finish = ?5, can_ref = ?6, update_time = ?7")
      .Bind(1, userId)
      .Bind(2, l.day)
      .Bind(3, l.guildLevel)
      .Bind(4, tasks.dump())
      .Bind(5, l.canFinishCount)
      .Bind(6, l.canRefCount)
      .Bind(7, l.updateTime)
      .Run();
}

std::int64_t FinishedGuildTasks(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare("SELECT finished FROM coc_tasks WHERE user_id = ?1");
  s.Bind(1, userId);
  return s.Step() ? s.Int(0) : 0;
}

void AddFinishedGuildTask(Transaction& tx, std::int64_t userId) {
  tx.Prepare("UPDATE coc_tasks SET finished = finished + 1 WHERE user_id = ?1").Bind(1, userId).Run();
}

}  // namespace server::store
