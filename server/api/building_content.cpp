#include "server/api/building_content.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "server/api/content_reader.h"

namespace server {
namespace {

using namespace content;

std::string TextOr(const Json& row, const char* name, const std::string& where) {
  return row.contains(name) ? Text(row, name, where) : std::string();
}

bool FlagOr(const Json& row, const char* name, const std::string& where) {
  return row.contains(name) && Flag(row, name, where);
}

}  // namespace

std::int64_t ParseTierLimit(std::string text) {
  while (!text.empty() && text.front() == '"') text.erase(text.begin());
  while (!text.empty() && text.back() == '"') text.pop_back();
  std::string_view v(text);
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return 0;
  return value;
}

const std::vector<std::string>& BuildingContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_building_upgradeConfig", "Bm_game_speedupConfig",
                                                  "Module_profile_levelConfig"};
  return kNames;
}

BuildingContent BuildingContent::FromJson(const MapContent::Tables& tables) {
  BuildingContent b;
  const std::string wg = "Bm_building_upgradeConfig.json";
  const Json& chainRows = Rows(tables, "Bm_building_upgradeConfig");
  for (std::size_t i = 0; i < chainRows.size(); ++i) {
    const std::string w = At(wg, i);
    const Json& r = chainRows[i];
    ChainStep s;
    s.buildingDefId = int(Int(r, "buildingDefId", w));
    s.playerLevel = int(IntOr(r, "playerLevel", w, 0));
    s.exp = int(IntOr(r, "exp", w, 0));
    s.upgradeType = int(IntOr(r, "upgradeType", w, 0));
    s.upgradeTime = int(IntOr(r, "upgradeTime", w, 0));
    if (s.upgradeTime < 0) throw ContentError(w + ".upgradeTime is below 0");
    s.next = int(IntOr(r, "upgradeBuildingId", w, -1));
    s.coolDownId = int(IntOr(r, "coolDownId", w, 0));
    s.cutRibbon = FlagOr(r, "cutRibbon", w);
    for (int slot = 1; slot <= 3; ++slot) {
      const std::string id = "upgradeItemId_" + std::to_string(slot), count = "upgradeItemCount_" + std::to_string(slot);
      std::string entity = TextOr(r, id.c_str(), w);
      if (entity.empty() || entity == "-1") continue;
      std::int64_t amount = IntOr(r, count.c_str(), w, 0);
      auto cost = ParseCost(entity, amount);
      if (!cost || amount < 0) throw ContentError(w + "." + id + " names no coins, diamonds or item");
      s.costs.push_back({std::stoi(entity.substr(0, entity.size() - 10)), *cost});
    }
    b.stepIndex_.emplace(s.buildingDefId, b.steps_.size());  // the first row of an id wins
    b.steps_.push_back(std::move(s));
  }

  const std::string ws = "Bm_game_speedupConfig.json";
  const Json& tierRows = Rows(tables, "Bm_game_speedupConfig");
  for (std::size_t i = 0; i < tierRows.size(); ++i) {
    const std::string w = At(ws, i);
    int id = int(Int(tierRows[i], "coolDownId", w, std::numeric_limits<std::int32_t>::min()));
    if (b.tiers_.contains(id)) continue;  // the first row of an id wins
    std::vector<std::pair<std::int64_t, std::int64_t>> tiers;
    const Json& cells = tierRows[i].contains("gemCosts") ? List(tierRows[i], "gemCosts", w) : Json::array();
    // A list of one cell without a limit is an empty list.
    bool empty = cells.size() == 1 && TextOr(cells[0], "timeLimit", At(w + ".gemCosts", 0)).empty();
    for (std::size_t k = 0; k < cells.size() && !empty; ++k) {
      const std::string wc = At(w + ".gemCosts", k);
      tiers.emplace_back(ParseTierLimit(TextOr(cells[k], "timeLimit", wc)), Int(cells[k], "cost", wc));
    }
    b.tiers_.emplace(id, std::move(tiers));
  }

  const std::string wl = "Module_profile_levelConfig.json";
  const Json& levelRows = Rows(tables, "Module_profile_levelConfig");
  for (std::size_t i = 0; i < levelRows.size(); ++i) {
    const std::string w = At(wl, i);
    b.levels_.emplace_back(Int(levelRows[i], "level", w), Int(levelRows[i], "exp", w));
  }
  return b;
}

const ChainStep* BuildingContent::Step(int buildingDefId) const {
  auto it = stepIndex_.find(buildingDefId);
  return it == stepIndex_.end() ? nullptr : &steps_[it->second];
}

const ChainStep* BuildingContent::Leading(int buildingDefId) const {
  for (const ChainStep& s : steps_)
    if (s.next == buildingDefId) return &s;
  return nullptr;
}

std::int64_t BuildingContent::SpeedUpPrice(int coolDownId, std::int64_t secondsLeft) const {
  auto it = tiers_.find(coolDownId);
  if (it == tiers_.end()) return 0;
  for (auto tier = it->second.rbegin(); tier != it->second.rend(); ++tier)
    if (tier->first <= secondsLeft) return tier->second;
  return 0;
}

std::int64_t BuildingContent::MaxLevel() const {
  if (levels_.empty()) return 0;
  std::int64_t top = levels_.front().first;
  for (auto [level, exp] : levels_) top = std::max(top, level);
  return top - 1;
}

std::int64_t BuildingContent::NeedExp(std::int64_t level) const {
  if (level <= 1) return 0;
  level = std::min(level, MaxLevel());
  for (auto [l, exp] : levels_)
    if (l == level) return exp;
  return 0;
}

std::int64_t BuildingContent::LevelFor(std::int64_t level, std::int64_t exp) const {
  std::int64_t top = MaxLevel();
  while (level < top && exp >= NeedExp(level + 1)) ++level;
  return level;
}

}  // namespace server
