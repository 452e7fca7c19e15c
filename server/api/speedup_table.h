// The diamond price tiers of every speed-up (Bm_game_speedupConfig), read once for buildings,
// production, farming, orders, trains and flower stands, the way the client reads them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/api/map_content.h"

namespace server {

class SpeedupTable {
 public:
  static constexpr const char* kTableName = "Bm_game_speedupConfig";
  static SpeedupTable FromJson(const MapContent::Tables& tables);

  // The price of `secondsLeft` by the tiers of the id: the cost of the last tier in table order
  // whose limit is at or below it; 0 when none is reached or the id has no row. The first row of
  // an id wins; a list of one cell without a limit is no tier at all.
  std::int64_t Price(int coolDownId, std::int64_t secondsLeft) const;

 private:
  std::map<int, std::vector<std::pair<std::int64_t, std::int64_t>>> tiers_;  // (limit, cost) in table order
};

// A tier limit as the table writes it: double quotes at either end are dropped, blanks around it
// and a sign are allowed; any other text, or a number beyond 32 bits, counts as 0.
std::int64_t ParseTierLimit(std::string text);

}  // namespace server
