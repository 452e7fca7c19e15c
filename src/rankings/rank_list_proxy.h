// The ranking lists shared by the ranking building and the rank journal. RankListProxy keeps one
// RankListInfo per list id (made from Bm_rank_listConfig on first use, then kept), the lists the
// ranking building shows, each list's next refresh time and whether an earned current-rank
// reward waits to be claimed. It is filled from server answers only, never from the payload.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "src/config/rows/Bm_rank_listConfig.h"
#include "src/core/proxy.h"
#include "src/rankings/rank_reward_config.h"

class RankListInfo;

struct RankStartUpdateTime {
  std::int64_t startTime = 0;
};

// One ranked player as the server sends it.
class RankUserInfo {
 public:
  int userId = 0;  // below 1: cannot be visited
  int iconId = 0;
  std::string townName;  // may arrive in double quotes
  int userLv = 0;
  int score = 0;
  engine::json::Json chamberName;  // the guild's name, or null
  int rank = 0;                    // 0 or less: unranked
  bool hasShare = true;
  RankListInfo* rankInfo = nullptr;  // the list holding the entry
  bool isFackbookFriend = false;
  std::string facebookName;
  std::string facebookHeadImgUrl;

  // The server sends the id inside double quotes: one character goes at each end.
  void set_facebookId(const std::string& wire);
  const std::string& facebookId() const { return m_FacebookId; }
  std::string chamberNameWrapper() const;

 private:
  std::string m_FacebookId;
};

using RankUserInfoPtr = std::shared_ptr<RankUserInfo>;

// Reads one ranked player: absent members keep their defaults; numbers may come as decimal texts.
RankUserInfoPtr ReadRankUserInfo(const engine::json::Json& j);

namespace Vo {
// The running period of a list ("journal.getCurrentRank").
struct RankInfo {
  int rankId = 0;
  int startStatTime = 0;
  std::string endStatTime;
  int currRefTime = 0;
  int nextRefTime = 0;
  int periods = 0;
};
// One list's earned current-rank rewards: band id text -> "1" claimed.
struct CurrentRankAward {
  int userId = 0;
  int rankId = 0;
  int rankPeriods = 0;
  std::vector<std::pair<std::string, std::string>> currRankAward;  // in the answer's order
};
}  // namespace Vo

// The answer of "journal.getCurrentRank": list id text -> rank text -> player.
struct CurrentRankInfo {
  Vo::RankInfo rankInfo;
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, engine::json::Json>>>> currRankList;
};

// Nothing when the answer is no object; members that cannot be read are left empty.
std::optional<CurrentRankInfo> ReadCurrentRankInfo(const engine::json::Json& j);
// The answer of "journal.allDemandCurrentRankAward"; nothing when it is no object.
std::optional<std::vector<Vo::CurrentRankAward>> ReadCurrentRankAwards(const engine::json::Json& j);

class RankListInfo {
 public:
  using ListRow = Bellmeadow::Config::Bm_rank_listConfig;

  void InitWithListId(int rankListId);
  // The final ranking of a period, sorted: score descending, ranked (rank 0 or more) before
  // unranked, rank ascending, then user id.
  void InitListUserInfo(const std::vector<RankUserInfoPtr>* listUserInfo);
  // The running ranking, in the answer's order.
  void InitListRTRankUserInfo(const std::vector<RankUserInfoPtr>* listUserInfo);
  // Earned rewards by band: a band already held keeps the first unless `bcover` (then the new
  // one replaces it at the end). Rewards without a band are left out.
  void AddMyRewards(const std::vector<RankRewardInfoPtr>* listRewards, bool bClear, bool bcover);

  int listId() const { return m_ListId; }
  const std::optional<ListRow>& config() const { return m_Config; }
  const RankStartUpdateTime& updateTime() const { return m_UpdateTime; }
  const RankRewardsConfig& rewardsInfo() const { return m_RewardsInfo; }
  int journalId = -1;
  const std::vector<RankUserInfoPtr>& listUserInfo() const { return m_ListUserInfo; }
  const std::vector<RankUserInfoPtr>& listRTRankUserInfo() const { return m_ListRTRankUserInfo; }
  const std::vector<RankRewardInfoPtr>& myRewards() const { return m_myRewards; }
  std::string rankListName() const { return m_Config ? m_Config->listNameId : std::string(); }
  std::string rankScoreName() const { return m_Config ? m_Config->listPointId : std::string(); }
  int maxRanking() const { return m_Config ? m_Config->ranking : -1; }
  bool IsUnlcok() const;

 private:
  int m_ListId = 0;
  std::optional<ListRow> m_Config;
  RankStartUpdateTime m_UpdateTime;
  RankRewardsConfig m_RewardsInfo;
  std::vector<RankUserInfoPtr> m_ListUserInfo;
  std::vector<RankUserInfoPtr> m_ListRTRankUserInfo;
  std::vector<RankRewardInfoPtr> m_myRewards;
};

class RankListProxy : public Proxy<RankListProxy> {
 public:
  static constexpr int InvalidRankListID = -1;
  static constexpr int UpcommingRankListID = -2;
  // The social-network friends list: the server keeps no ranking for it.
  static constexpr int FacebookRankListID = 96100001;

  // Never null: the cached list, made on first use.
  RankListInfo* GetRankListInfo(int rankListId);
  const std::vector<RankListInfo*>& BuildingRankList() const { return m_BuildingRankList; }
  RankListInfo* GetBuildingRank(int rankListId, bool bCreateNew);
  void DeleteInvalidRank(int rankId);
  void Reset() { m_BuildingRankList.clear(); }
  void UpdateHaveReward();
  void UpdateRandRefreshTime(int key, int value) { rankRefreshTime[key] = value; }
  int GetRefreshTime(int key) const;

  bool HaveReward = false;
  int RefreshTime = 0;
  std::map<int, int> rankRefreshTime;

 private:
  std::map<int, std::unique_ptr<RankListInfo>> m_DicRankList;
  std::vector<RankListInfo*> m_BuildingRankList;
};
