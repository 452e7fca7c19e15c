// The seed file's "rankings" rows: scores in the running rankings, as if the players' actions
// had earned them. Players are named as the seed names them, or given by user id.
//
//   "rankings": [{"player": "Bea", "listId": 96100002, "score": 40, "time": 1767000000}]
//
// "time" (the second the score was reached) is the seeding moment when absent; a later row of
// the same player and list adds to the score.
#include <string>

#include "server/api/rankings.h"
#include "server/api/seed.h"
#include "server/store/rankings.h"

namespace server {

std::optional<SeedRefusal> SeedRankings(SeedContext& seed, const wire::Json& rows) {
  if (!rows.is_array()) return SeedRefusal{"rankings", "is not a list of rows"};
  const std::int64_t period = RunningRankPeriod(seed.tx(), seed.content(), seed.now());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const wire::Json& row = rows[i];
    const std::string where = "rankings[" + std::to_string(i) + "]";
    if (!row.is_object()) return SeedRefusal{where, "is not an object"};
    std::optional<std::int64_t> player;
    if (auto it = row.find("player"); it != row.end()) {
      if (it->is_number_integer()) player = it->get<std::int64_t>();
      else if (it->is_string()) player = seed.PlayerId(it->get<std::string>());
    }
    if (!player) return SeedRefusal{where, "names no player"};
    auto list = row.find("listId");
    if (list == row.end() || !list->is_number_integer() || !seed.content().rankings().List(list->get<std::int64_t>()))
      return SeedRefusal{where, "names no list the server ranks"};
    auto score = row.find("score");
    if (score == row.end() || !score->is_number_integer() || score->get<std::int64_t>() < 1)
      return SeedRefusal{where, "has no score above 0"};
    std::int64_t time = seed.now();
    if (auto t = row.find("time"); t != row.end()) {
      if (!t->is_number_integer()) return SeedRefusal{where, "has a time that is no second"};
      time = t->get<std::int64_t>();
    }
    store::AddScore(seed.tx(), list->get<std::int64_t>(), period, *player, score->get<std::int64_t>(), time);
  }
  return std::nullopt;
}

}  // namespace server
