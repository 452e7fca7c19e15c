/*
 * Loads each cooldown id's (limit, cost) pairs into a map, then prices a remaining time with one
 * lookup and a backward scan of the pairs. The scan depends on table order, so the load must
 * neither sort nor merge them.
 */
#include "server/api/speedup_table.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "server/api/content_reader.h"
#include "server/api/game_content.h"

namespace server {

using namespace content;

std::int64_t ParseTierLimit(std::string text) {
  std::string_view v(text);
  while (!v.empty() && v.front() == '"') v.remove_prefix(1);
  while (!v.empty() && v.back() == '"') v.remove_suffix(1);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
  // from_chars accepts a minus but no plus, so one plus is dropped first. The text " +60 " gives
  // 60, while "60s" leaves a character unread and gives 0.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return 0;
  return value;
}

SpeedupTable SpeedupTable::FromJson(const MapContent::Tables& tables) {
  SpeedupTable t;
  const std::string ws = std::string(kTableName) + ".json";
  const Json& rows = Rows(tables, kTableName);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string w = At(ws, i);
    int id = int(Int(rows[i], "coolDownId", w, std::numeric_limits<std::int32_t>::min()));
    if (t.tiers_.contains(id)) continue;
    std::vector<std::pair<std::int64_t, std::int64_t>> tiers;
    const Json& cells = rows[i].contains("gemCosts") ? List(rows[i], "gemCosts", w) : Json::array();
    auto limitOf = [&](std::size_t k) {
      const Json& cell = cells[k];
      return cell.is_object() && cell.contains("timeLimit") ? Text(cell, "timeLimit", At(w + ".gemCosts", k))
                                                             : std::string();
    };
    // A lone cell without a limit leaves the list empty, yet the id is still stored below, so a
    // later row of the same id stays ignored.
    bool none = cells.size() == 1 && limitOf(0).empty();
    for (std::size_t k = 0; k < cells.size() && !none; ++k)
      tiers.emplace_back(ParseTierLimit(limitOf(k)), Int(cells[k], "cost", At(w + ".gemCosts", k)));
    t.tiers_.emplace(id, std::move(tiers));
  }
  return t;
}

std::int64_t SpeedupTable::Price(int coolDownId, std::int64_t secondsLeft) const {
  auto it = tiers_.find(coolDownId);
  if (it == tiers_.end()) return 0;
  // With tiers (0, 1), (60, 5), (300, 20) and 120 seconds left, 300 is passed over and 60 matches,
  // giving 5.
  for (auto tier = it->second.rbegin(); tier != it->second.rend(); ++tier)
    if (tier->first <= secondsLeft) return tier->second;
  return 0;
}

}  // namespace server
