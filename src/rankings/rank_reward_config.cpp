/*
 * Builds the reward bands of a ranking list from the config tables and finds the band for a rank,
 * a grade or a reward id. InitWithRewardType makes one band per matching row, and InitWithConfig
 * fills it, looking up the current-rank reward on the way. A RankRewardInfo points into these
 * bands without owning them, so its RewardConfig must not be used after the list's bands are
 * rebuilt.
 */
#include "src/rankings/rank_reward_config.h"

#include <algorithm>

#include "src/config/config_manager.h"
#include "src/config/rows/Bm_rank_currentConfig.h"
#include "src/rankings/rank_list_proxy.h"

using Bellmeadow::Config::Bm_rank_currentConfig;
using Bellmeadow::Config::ConfigManager;

void RankRewardConfig::InitWithConfig(const RewardRow* config, const ListRow& rank) {
  if (!config) return;
  rankConfig = rank;
  m_Config = *config;
  m_MinRank = m_MaxRank = -1;
  if (!config->rankingIntervals.empty()) {
    // Intervals 4, 10 give ranks 4 to 10 and a single 1 gives 1 to 1; an empty list leaves both
    // ends at -1.
    m_MinRank = config->rankingIntervals.front();
    m_MaxRank = config->rankingIntervals.back();
  }
  // The current-rank reward is found by the band's worst rank, so m_MaxRank must be set first;
  // without a matching row it is an empty item with count 0.
  const int worst = m_MaxRank, type = config->rewardType;
  const auto* current = ConfigManager::Instance()->Find<Bm_rank_currentConfig>(
      [worst, type](const Bm_rank_currentConfig& r) { return r.currentRanking == worst && r.rewardType == type; });
  currRewardEntity = current ? EntityData(current->rewardItemId, current->rewardItemCount) : EntityData("", 0);
  m_Grade = static_cast<RankRewardGrade>(config->grade);
  m_ListReward.clear();
  m_ListReward.emplace_back(config->rewardItemId_1, config->rewardItemCount_1);
  m_ListReward.emplace_back(config->rewardItemId_2, config->rewardItemCount_2);
  m_ListReward.emplace_back(config->rewardItemId_3, config->rewardItemCount_3);
  // Unused slots go, so rewards() may hold fewer than three entries.
  std::erase_if(m_ListReward, [](const EntityData& e) { return e.itemDefId == -1 || e.count() < 1; });
}

void RankRewardsConfig::InitWithRewardType(const RankRewardConfig::ListRow& config) {
  rankConfig = config;
  m_RewardType = config.rewardType;
  m_ListRewardData.clear();
  auto rows = ConfigManager::Instance()->FindAll<RankRewardConfig::RewardRow>();
  if (!rows) return;
  for (const RankRewardConfig::RewardRow& row : *rows) {
    if (row.rewardType != m_RewardType) continue;
    auto band = std::make_unique<RankRewardConfig>();
    band->InitWithConfig(&row, config);
    m_ListRewardData.push_back(std::move(band));
  }
}

const RankRewardConfig* RankRewardsConfig::GetRewardDataByRank(int rank) const {
  for (const auto& band : m_ListRewardData)
    if (band->IsInRank(rank)) return band.get();
  return nullptr;
}

std::vector<const RankRewardConfig*> RankRewardsConfig::GetListRewardDataByGrade(RankRewardGrade grade) const {
  std::vector<const RankRewardConfig*> out;
  for (const auto& band : m_ListRewardData)
    if (band->grade() == grade) out.push_back(band.get());
  return out;
}

RankRewardInfo::RankRewardInfo(int myrank, const RankListInfo& rank)
    : Rank(myrank), RewardConfig(rank.rewardsInfo().GetRewardDataByRank(myrank)) {}

// An unknown id leaves RewardConfig null, and AddMyRewards then drops the reward.
RankRewardInfo::RankRewardInfo(int rewardId, int myrank, const RankListInfo& rank) : Rank(myrank) {
  for (const auto& band : rank.rewardsInfo().listRewardData())
    if (band->config() && band->config()->rankRewardId == rewardId) {
      RewardConfig = band.get();
      break;
    }
}
