// What the level-up windows show and do with the records of the levels gained: the merged list of
// unlocked items and rewards, the level sentence, the count text of a cell, and the granting of
// every reward to the local data (the windows send no request).
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "src/data/user_level_up_proxy.h"

class UserLevelUpWindowData {
 public:
  // Unlocks of all records first, then rewards, each merged by item id in order of first
  // appearance (counts summed, new when either is); a reward never joins an unlock of the same id.
  static std::vector<UserLevelUpUnlockItem> GetListUnlock(const std::vector<const UserLevelUpInfo*>& records);
  // "+{count}" for a count of at least 1, else a single space.
  static std::string CountFormat(int count);
  // The text "levelup_explain" with the first record's level; empty without records.
  static std::string LevelSentence(const std::vector<const UserLevelUpInfo*>& records);
  // Applies every reward of every record in order, skipping the depot capacity check, with the
  // gain flights starting at `screenPos`.
  static void GetRewards(const std::vector<const UserLevelUpInfo*>& records, engine::Vec3 screenPos);
};
