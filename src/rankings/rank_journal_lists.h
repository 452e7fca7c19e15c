// The ranking lists as the journal's pages hold them: one list per list id and town (own or
// visited), with its table row, the journal whose results it holds, and its ranked players in
// a total order (score descending, ranked before unranked, rank ascending, user id).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/config/rows/Bm_rank_listConfig.h"
#include "src/core/proxy.h"
#include "src/rankings/rank_reward_config.h"

struct JournalUserInfo {
  int userId = 0;
  int iconId = 0;
  std::string townName;
  int userLv = 0;
  std::int64_t score = 0;
  int rank = 0;
};

class JournalListInfo {
 public:
  void InitWithListId(int listId);
  void InitListUserInfo(std::vector<JournalUserInfo> users);
  const Bellmeadow::Config::Bm_rank_listConfig* config() const { return m_Config.get(); }
  int listId() const { return m_ListId; }
  // The text keys of the list's name and of its score's name ("" without a table row).
  std::string rankListName() const { return m_Config ? m_Config->listNameId : ""; }
  std::string rankScoreName() const { return m_Config ? m_Config->listPointId : ""; }
  // The list's rank bands, those of the shared ranking lists model (kept for the run).
  const RankRewardsConfig* rewardsInfo() const;

  int journalId = -1;  // the journal whose results listUserInfo holds
  std::vector<JournalUserInfo> listUserInfo;

 private:
  int m_ListId = -1;
  std::shared_ptr<const Bellmeadow::Config::Bm_rank_listConfig> m_Config;
};

class JournalListProxy : public Proxy<JournalListProxy> {
 public:
  static constexpr int InvalidRankListID = -1;
  static constexpr int UpcommingRankListID = -2;
  // The town's list of that id, made on first use (a list id without a table row has none).
  JournalListInfo* GetRankListInfo(int listId);
  void Clear() { lists_.clear(); }

 private:
  std::map<int, std::unique_ptr<JournalListInfo>> lists_;
};
