// What the game server reads of the tutorial: the step table (Bm_game_guideConfig), whose
// (guideGroup, step) pairs are the only footprints "game.guide" stores, and its ripening steps,
// the rows whose scripted action is "accelarateUnmature": while the player stands on one, the
// tutorial ripens the crops for free ("plant.freeSpeedUp"). A row of the wrong shape is a
// ContentError naming the row and member.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "server/api/map_content.h"

namespace server {

// One footprint: a step of a group.
struct GuideStep {
  std::int64_t group = 0;
  std::int64_t step = 0;
  bool operator==(const GuideStep&) const = default;
  auto operator<=>(const GuideStep&) const = default;
};

class GuideContent {
 public:
  static GuideContent FromJson(const MapContent::Tables& tables);
  static const std::vector<std::string>& TableNames();

  bool HasStep(GuideStep s) const { return steps_.contains(s); }
  // Whether the free ripening is the player's now: the last stored footprint is the step right
  // before a ripening step of its group (so the ripening step is the one shown and not yet done)
  // and that step's level limit (parentLevel; below 1 for none) is not below the player's level.
  bool AtRipeningStep(const std::optional<GuideStep>& last, std::int64_t level) const {
    return RipeningStep(last, level).has_value();
  }
  // The ripening step the player stands on by that rule, if any.
  std::optional<GuideStep> RipeningStep(const std::optional<GuideStep>& last, std::int64_t level) const;

 private:
  struct Ripening {
    GuideStep step;            // the ripening step
    GuideStep before;          // the step the player finished just before it
    std::int64_t levelLimit;  // parentLevel
  };
  std::set<GuideStep> steps_;
  std::vector<Ripening> ripening_;
};

}  // namespace server
