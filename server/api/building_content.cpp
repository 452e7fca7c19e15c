/*
 * Turns three JSON tables into lookups for upgrade steps, level experience and level rewards.
 * FromJson fills the vectors and maps in one pass, and the const queries then read only those.
 * Chain rows stay in table order with an index by definition beside them, so Step is a map lookup
 * while Leading scans. LevelFor climbs by asking NeedExp for the next row, and MaxLevel sets its
 * ceiling.
 */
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

// An absent key gives false; && keeps Flag from running on it.
bool FlagOr(const Json& row, const char* name, const std::string& where) {
  return row.contains(name) && Flag(row, name, where);
}

}  // namespace

const std::vector<std::string>& BuildingContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_building_upgradeConfig",
                                                  "Module_profile_levelConfig", "Module_profile_levelup_bonusConfig"};
  return kNames;
}

BuildingContent BuildingContent::FromJson(const MapContent::Tables& tables) {
  BuildingContent b;
  const std::string wg = "Bm_building_upgradeConfig.json";
  const Json& chainRows = Rows(tables, "Bm_building_upgradeConfig");
  for (std::size_t i = 0; i < chainRows.size(); ++i) {
    // Names the table and row, so that a ContentError points at the broken place.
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
      // An unused slot is skipped, not taken as the end: slot 3 is still read when slot 2 is
      // empty.
      if (entity.empty() || entity == "-1") continue;
      std::int64_t amount = IntOr(r, count.c_str(), w, 0);
      auto cost = ParseCost(entity, amount);
      if (!cost || amount < 0) throw ContentError(w + "." + id + " names no coins, diamonds or item");
      // Cuts the last ten characters and keeps what stands before them as the behaviour: a
      // 12-character entity that starts with 74 gives 74.
      s.costs.push_back({std::stoi(entity.substr(0, entity.size() - 10)), *cost});
    }
    // The size before the push is this row's position. Later rows of the same id still enter
    // steps_, where Leading can find them.
    b.stepIndex_.emplace(s.buildingDefId, b.steps_.size());  // the first row of an id wins
    b.steps_.push_back(std::move(s));
  }

  const std::string wl = "Module_profile_levelConfig.json";
  const Json& levelRows = Rows(tables, "Module_profile_levelConfig");
  for (std::size_t i = 0; i < levelRows.size(); ++i) {
    const std::string w = At(wl, i);
    b.levels_.emplace_back(Int(levelRows[i], "level", w), Int(levelRows[i], "exp", w));
  }

  const std::string wr = "Module_profile_levelup_bonusConfig.json";
  const Json& bonusRows = Rows(tables, "Module_profile_levelup_bonusConfig");
  for (std::size_t i = 0; i < bonusRows.size(); ++i) {
    const std::string w = At(wr, i);
    const std::int64_t level = Int(bonusRows[i], "level", w);
    // Tested before the cells are read, so the rewards of a repeated level are not checked either.
    if (b.levelRewards_.contains(level)) continue;  // the first row of a level wins
    std::vector<std::pair<std::string, std::int64_t>> rewards;
    const Json& cells = bonusRows[i].contains("rewards") ? List(bonusRows[i], "rewards", w) : Json::array();
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const std::string wc = At(w + ".rewards", k);
      if (!cells[k].is_object()) break;
      const std::string entity = TextOr(cells[k], "entityID", wc);
      if (entity.empty()) break;  // the client reads no cell after an empty one
      rewards.emplace_back(entity, IntOr(cells[k], "value", wc, 0));
    }
    b.levelRewards_.emplace(level, std::move(rewards));
  }
  return b;
}

// The pointer goes into steps_, so it must not outlive this object.
const ChainStep* BuildingContent::Step(int buildingDefId) const {
  auto it = stepIndex_.find(buildingDefId);
  return it == stepIndex_.end() ? nullptr : &steps_[it->second];
}

// Pass a real definition id: -1 would match the first row that ends a chain.
const ChainStep* BuildingContent::Leading(int buildingDefId) const {
  for (const ChainStep& s : steps_)
    if (s.next == buildingDefId) return &s;
  return nullptr;
}

const std::vector<std::pair<std::string, std::int64_t>>& BuildingContent::LevelRewards(std::int64_t level) const {
  // Static, so the reference returned for a level without rewards stays valid.
  static const std::vector<std::pair<std::string, std::int64_t>> kNone;
  auto it = levelRewards_.find(level);
  return it == levelRewards_.end() ? kNone : it->second;
}

// One below the highest level in the table, whatever the row order; 0 for an empty table. Rows up
// to level 50 give 49.
std::int64_t BuildingContent::MaxLevel() const {
  if (levels_.empty()) return 0;
  std::int64_t top = levels_.front().first;
  for (auto [level, exp] : levels_) top = std::max(top, level);
  return top - 1;
}

// Levels up to 1 need nothing, and levels above MaxLevel use its row. A level missing from the
// table gives 0, so LevelFor passes straight through it.
std::int64_t BuildingContent::NeedExp(std::int64_t level) const {
  if (level <= 1) return 0;
  level = std::min(level, MaxLevel());
  for (auto [l, exp] : levels_)
    if (l == level) return exp;
  return 0;
}

// Experience is compared with each row's total, not spent. With rows (1, 0), (2, 100), (3, 250),
// (4, 600), level 1 and 300 experience reach level 3, and 1000 stop there too, as the top is 3. A
// level already at or above the top comes back unchanged; the result is never lower than the
// input.
std::int64_t BuildingContent::LevelFor(std::int64_t level, std::int64_t exp) const {
  std::int64_t top = MaxLevel();
  while (level < top && exp >= NeedExp(level + 1)) ++level;
  return level;
}

}  // namespace server
