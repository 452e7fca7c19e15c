// What the game server reads of a building's life: the construction and upgrade chain (each
// definition's step to the next one, its costs, time and experience, whether the definition
// opens with a ribbon cutting), the rewards of each player level and the experience each
// player level needs. Rows are checked when read; a broken row is a ContentError.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/api/map_content.h"

namespace server {

// One cost of a step: what it does (74 consume, 73 reduce, 60 paint) and the amount.
struct StepCost {
  int behaviour = 0;
  Cost cost;
};

// The chain row of a definition: the step that leaves it and what reaching it gives.
struct ChainStep {
  int buildingDefId = 0;
  int playerLevel = 0;
  int exp = 0;          // given when a building reaches this definition
  int upgradeType = 0;  // 1 construction, 2 upgrade
  int upgradeTime = 0;  // seconds the step to `next` takes
  int next = -1;        // the definition the step leads to; -1 at the end of the chain
  int coolDownId = 0;   // the speed-up tiers of the step
  bool cutRibbon = false;
  std::vector<StepCost> costs;
};

class BuildingContent {
 public:
  static BuildingContent FromJson(const MapContent::Tables& tables);
  static const std::vector<std::string>& TableNames();

  // The first row of the definition; nothing without one.
  const ChainStep* Step(int buildingDefId) const;
  // The first row, in table order, whose step leads to the definition.
  const ChainStep* Leading(int buildingDefId) const;

  // The level reached from `level` with `exp` experience: up one level while the experience
  // reaches the next level's row, never past the level below the table's highest.
  std::int64_t LevelFor(std::int64_t level, std::int64_t exp) const;
  // What reaching the level gives (Module_profile_levelup_bonusConfig, its first row): the
  // reward cells up to the first without an entity, as (entity id, amount).
  const std::vector<std::pair<std::string, std::int64_t>>& LevelRewards(std::int64_t level) const;

 private:
  std::int64_t MaxLevel() const;
  std::int64_t NeedExp(std::int64_t level) const;

  std::vector<ChainStep> steps_;
  std::map<int, std::size_t> stepIndex_;
  std::vector<std::pair<std::int64_t, std::int64_t>> levels_;                // (level, exp) in table order
  std::map<std::int64_t, std::vector<std::pair<std::string, std::int64_t>>> levelRewards_;
};

}  // namespace server
