// What the game server reads for guilds: the levels and their experience thresholds
// (Bm_coc_levelConfig), the member cap of each level (Bm_coc_memberConfig), the logos and
// countries a guild may show (Bm_coc_logoConfig, Bm_coc_countryConfig) and, from the single
// Bm_gameConfig row, the guild name's byte limit, the creation cost, a new guild's settings and
// the chat limits. The levels are read as the client reads them: the table's last row (a
// sentinel) is dropped, the rest sorted by level, and a level 1 at 0 experience put first when
// the table has none, so server and client agree on every guild's level.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "server/api/map_content.h"

namespace server {

struct GuildLevel {
  std::int64_t level = 0;
  std::int64_t exp = 0;  // the total experience at which the level is reached
};

class GuildContent {
 public:
  static GuildContent FromJson(const MapContent::Tables& tables, const wire::Json& gameTable);
  static const std::vector<std::string>& TableNames();

  const std::vector<GuildLevel>& levels() const { return levels_; }
  // The highest level; -1 without levels.
  std::int64_t maxLevel() const { return levels_.empty() ? -1 : levels_.back().level; }
  // The experience at which the level is reached: 0 for level 1 or less, or without a row.
  std::int64_t ReachExp(std::int64_t level) const;
  // The level a guild of `level` reaches with `exp`: it climbs while the next threshold is met
  // and never falls.
  std::int64_t LevelAfter(std::int64_t level, std::int64_t exp) const;
  // Most members a guild of that level may have; 0 without a row.
  std::int64_t MemberLimit(std::int64_t level) const;
  bool HasLogo(std::int64_t index) const { return logos_.contains(index); }
  bool HasCountry(std::int64_t index) const { return countries_.contains(index); }

  std::int64_t nameBit() const { return nameBit_; }      // -1: no limit
  std::int64_t createGold() const { return createGold_; }
  std::int64_t initLogo() const { return initLogo_; }
  std::int64_t initCountry() const { return initCountry_; }
  std::int64_t initJoinType() const { return initJoinType_; }
  std::int64_t initJoinLevel() const { return initJoinLevel_; }
  std::int64_t messageBit() const { return messageBit_; }            // UTF-16 units of one chat text
  std::int64_t messageCoc() const { return messageCoc_; }            // messages a guild board keeps
  std::int64_t messageCocInterval() const { return messageCocInterval_; }  // seconds between two sends

 private:
  std::vector<GuildLevel> levels_;
  std::vector<std::pair<std::int64_t, std::int64_t>> memberLimits_;  // level, cap; first row wins
  std::set<std::int64_t> logos_, countries_;
  std::int64_t nameBit_ = -1, createGold_ = 0, initLogo_ = 0, initCountry_ = 0, initJoinType_ = 1,
               initJoinLevel_ = 0, messageBit_ = 140, messageCoc_ = 50, messageCocInterval_ = 0;
};

}  // namespace server
