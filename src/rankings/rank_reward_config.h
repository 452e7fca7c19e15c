// The rank bands of a ranking list and the current-rank rewards earned in it. A band
// (Bm_rank_rewardConfig) holds a range of ranks, a grade, the end-of-period rewards and the
// current-rank reward of its worst rank (Bm_rank_currentConfig of the same reward type).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "src/config/rows/Bm_rank_listConfig.h"
#include "src/config/rows/Bm_rank_rewardConfig.h"
#include "src/data/entity.h"

enum class RankRewardGrade : int { None = 0, Diamond = 1, Gold = 2, Silver = 3, Copper = 4 };

class RankRewardConfig {
 public:
  using RewardRow = Bellmeadow::Config::Bm_rank_rewardConfig;
  using ListRow = Bellmeadow::Config::Bm_rank_listConfig;

  // Builds the band from its reward row and the list's row; nothing without a reward row.
  void InitWithConfig(const RewardRow* config, const ListRow& rank);
  // Both ends inclusive.
  bool IsInRank(int rank) const { return m_MinRank <= rank && rank <= m_MaxRank; }

  const std::optional<RewardRow>& config() const { return m_Config; }
  int minRank() const { return m_MinRank; }
  int maxRank() const { return m_MaxRank; }
  RankRewardGrade grade() const { return m_Grade; }
  const std::vector<EntityData>& rewards() const { return m_ListReward; }
  std::optional<ListRow> rankConfig;
  EntityData currRewardEntity{"", 0};

 private:
  std::optional<RewardRow> m_Config;
  int m_MinRank = -1;
  int m_MaxRank = -1;
  RankRewardGrade m_Grade = RankRewardGrade::None;
  std::vector<EntityData> m_ListReward;
};

class RankRewardsConfig {
 public:
  // Rebuilds the bands from every reward row of the list's reward type, in table order.
  void InitWithRewardType(const RankRewardConfig::ListRow& config);
  // The first band holding the rank; null when none does.
  const RankRewardConfig* GetRewardDataByRank(int rank) const;
  std::vector<const RankRewardConfig*> GetListRewardDataByGrade(RankRewardGrade grade) const;
  int rewardType() const { return m_RewardType; }
  // Bands keep their addresses until the next InitWithRewardType.
  const std::vector<std::unique_ptr<RankRewardConfig>>& listRewardData() const { return m_ListRewardData; }
  std::optional<RankRewardConfig::ListRow> rankConfig;

 private:
  int m_RewardType = -1;
  std::vector<std::unique_ptr<RankRewardConfig>> m_ListRewardData;
};

class RankListInfo;

// One earned current-rank reward of a running ranking.
class RankRewardInfo {
 public:
  // The band holding `myrank`.
  RankRewardInfo(int myrank, const RankListInfo& rank);
  // The band named by its id, as the server names the earned rewards.
  RankRewardInfo(int rewardId, int myrank, const RankListInfo& rank);

  int Rank = 0;
  bool HaveGetReward = false;
  const RankRewardConfig* RewardConfig = nullptr;
  int RewardId() const { return RewardConfig && RewardConfig->config() ? RewardConfig->config()->rankRewardId : 0; }
};

using RankRewardInfoPtr = std::shared_ptr<RankRewardInfo>;
