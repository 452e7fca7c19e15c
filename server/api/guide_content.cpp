/*
 * Reduces the tutorial table to two lookups: a set of the (group, step) pairs it has, and a list
 * tying each ripening step to the step before it. FromJson builds both in two passes, because the
 * step before is known only once the whole table is read. The queries then work on these alone:
 * RipeningStep compares the last footprint with the stored predecessors.
 */
#include "server/api/guide_content.h"

#include <cstddef>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "server/api/content_reader.h"
#include "server/api/game_content.h"

namespace server {

namespace {
constexpr const char* kGuideTable = "Bm_game_guideConfig";
constexpr const char* kRipeningAction = "accelarateUnmature";
}  // namespace

const std::vector<std::string>& GuideContent::TableNames() {
  static const std::vector<std::string> kNames = {kGuideTable};
  return kNames;
}

GuideContent GuideContent::FromJson(const MapContent::Tables& tables) {
  GuideContent out;
  const wire::Json& rows = content::Rows(tables, kGuideTable);
  // Each group's steps, to find the step before a ripening row.
  std::map<std::int64_t, std::set<std::int64_t>> groups;
  // Ripening rows wait here with their level limit until the loop ends, since rows of a group may
  // come in any order.
  std::vector<std::pair<GuideStep, std::int64_t>> ripening;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string w = content::At(kGuideTable, i);
    GuideStep s{content::Int(rows[i], "guideGroup", w, 1), content::Int(rows[i], "step", w, 1)};
    // The insert reports false when the pair is there already, so a duplicate stops the load.
    if (!out.steps_.insert(s).second)
      throw ContentError(w + " repeats step " + std::to_string(s.step) + " of group " + std::to_string(s.group));
    groups[s.group].insert(s.step);
    const std::string action = rows[i].contains("additionalLogic") ? content::Text(rows[i], "additionalLogic", w) : "";
    if (action == kRipeningAction)
      ripening.emplace_back(s, content::IntOr(rows[i], "parentLevel", w, 0));
  }
  for (const auto& [s, limit] : ripening) {
    const std::set<std::int64_t>& steps = groups[s.group];
    // The set is sorted, so the predecessor is the next smaller step number, not the previous row:
    // with steps 1, 3 and 7 and ripening at 7, it is 3. The first step has none, and std::prev
    // must not be applied to begin().
    auto it = steps.find(s.step);
    if (it == steps.begin())
      throw ContentError(std::string(kGuideTable) + ": the ripening step " + std::to_string(s.group) + "_" +
                         std::to_string(s.step) + " needs a step before it in its group");
    out.ripening_.push_back(Ripening{s, GuideStep{s.group, *std::prev(it)}, limit});
  }
  return out;
}

std::optional<GuideStep> GuideContent::RipeningStep(const std::optional<GuideStep>& last, std::int64_t level) const {
  if (!last) return std::nullopt;
  // A limit of 5 admits levels up to 5 and refuses 6; a limit of 0 admits every level.
  for (const Ripening& r : ripening_)
    if (r.before == *last && (r.levelLimit < 1 || r.levelLimit >= level)) return r.step;
  return std::nullopt;
}

}  // namespace server
