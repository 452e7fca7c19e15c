// What reaching a player level brings: the level's rewards (entities to apply) and unlocked items
// with their amounts and new marks, from the level-up reward table, plus the level's row of the
// level table. Records are built once per level and kept; a range gives every level gained at once,
// highest first.
#pragma once

#include <map>
#include <vector>

#include "src/config/rows/Module_profile_levelConfig.h"
#include "src/config/rows/Module_profile_levelup_bonusConfig.h"
#include "src/core/proxy.h"
#include "src/data/entity.h"
#include "src/data/vo.h"

struct UserLevelUpRewardItem {
  EntityData entityData;
  int sortIndex = 0;
  bool isNew = false;
};

struct UserLevelUpUnlockItem : ModuleItem {
  int sortIndex = 0;
  bool isNew = false;
};

class UserLevelUpInfo {
 public:
  // -1: the level after the current one (of the town shown). Clamped to the highest level.
  void InitWithLevel(int level);
  UserLevelUpInfo GetNextUserLevelUpInfo() const;

  int level() const { return m_Level; }
  bool isMaxLevel() const { return m_IsMaxLevel; }
  int maxExp() const { return m_ExpConfig ? m_ExpConfig->exp : 0; }
  const std::vector<UserLevelUpRewardItem>& listRewards() const { return m_ListRewards; }
  const std::vector<UserLevelUpUnlockItem>& listUnlcok() const { return m_ListUnlock; }

  int m_Level = 0;
  bool m_IsMaxLevel = false;
  const Bellmeadow::Config::Module_profile_levelConfig* m_ExpConfig = nullptr;
  const Bellmeadow::Config::Module_profile_levelup_bonusConfig* m_BonusConfig = nullptr;
  std::vector<UserLevelUpRewardItem> m_ListRewards;
  std::vector<UserLevelUpUnlockItem> m_ListUnlock;

 private:
  void FillRewards();
  void FillUnlocks();
};

class UserLevelUpProxy : public Proxy<UserLevelUpProxy> {
 public:
  // -1: the level after this town's current one. The record stays valid while the proxy lives.
  const UserLevelUpInfo& GetUserLevelUpInfo(int level);
  // Every level above oldLevel up to newLevel, highest first. newLevel -1: the current level;
  // oldLevel -1: the level just below newLevel.
  std::vector<const UserLevelUpInfo*> GetRangeUserLevelUpInfo(int newLevel, int oldLevel);

  std::map<int, UserLevelUpInfo> m_DicUserLevelUpInfo;
};
