/*
 * Compares the level a feature's table row asks for with a given level or that of the current
 * profile. LevelUsed makes this choice for both the single test and the list.
 */
#include "src/data/feature_proxy.h"

#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_system_unlockConfig.h"
#include "src/data/user_data_manager.h"

using Bellmeadow::Config::Bm_game_system_unlockConfig;
using Bellmeadow::Config::ConfigManager;

// -1 means the profile's level: the own one in Self mode, otherwise the neighbour's. Without a
// profile it is 0.
int FeatureProxy::LevelUsed(int level) const {
  if (level != -1) return level;
  const auto& user = (mode() == GameMode::Self ? UserDataManager::Instance() : UserDataManager::Neighbor()).user;
  return user ? user->level : 0;
}

// A feature without a row counts as closed at any level.
bool FeatureProxy::IsAvailable(FeatureCategory cat, int level) const {
  const auto* row = ConfigManager::Instance()->Find<Bm_game_system_unlockConfig>(
      [&](const auto& r) { return r.sysId == static_cast<int>(cat); });
  return row && LevelUsed(level) >= row->level;
}

// Gives -1 when the feature has no row.
int FeatureProxy::GetAvailableLevel(FeatureCategory cat) const {
  const auto* row = ConfigManager::Instance()->Find<Bm_game_system_unlockConfig>(
      [&](const auto& r) { return r.sysId == static_cast<int>(cat); });
  return row ? row->level : -1;
}

std::vector<FeatureCategory> FeatureProxy::AvailableFeatures(int level) const {
  std::vector<FeatureCategory> open;
  int used = LevelUsed(level);
  if (auto rows = ConfigManager::Instance()->FindTable<Bm_game_system_unlockConfig>())
    for (const auto& r : *rows)
      if (r.level <= used) open.push_back(static_cast<FeatureCategory>(r.sysId));
  return open;
}
