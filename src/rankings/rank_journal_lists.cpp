/*
 * Builds one list object per list id on first request and keeps it until Clear, so pointers handed
 * out stay good that long; each object pairs its table row with the players sorted by
 * InitListUserInfo.
 */
#include "src/rankings/rank_journal_lists.h"

#include <algorithm>

#include "src/config/config_manager.h"
#include "src/rankings/rank_list_proxy.h"

using Bellmeadow::Config::Bm_rank_listConfig;
using Bellmeadow::Config::ConfigManager;

void JournalListInfo::InitWithListId(int listId) {
  m_ListId = listId;
  m_Config = ConfigManager::Instance()->FindRow<Bm_rank_listConfig>(
      [listId](const Bm_rank_listConfig& r) { return r.listId == listId; });
}

const RankRewardsConfig* JournalListInfo::rewardsInfo() const {
  return &RankListProxy::Instance().GetRankListInfo(m_ListId)->rewardsInfo();
}

void JournalListInfo::InitListUserInfo(std::vector<JournalUserInfo> users) {
  // Scores 80, 50 and 50 with ranks 3, 0 and 2 come out as rank 3, rank 2, rank 0: score outweighs
  // rank, and a rank of 0 means unranked.
  std::stable_sort(users.begin(), users.end(), [](const JournalUserInfo& a, const JournalUserInfo& b) {
    if (a.score != b.score) return a.score > b.score;
    const bool ra = a.rank > 0, rb = b.rank > 0;
    if (ra != rb) return ra;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.userId < b.userId;
  });
  listUserInfo = std::move(users);
}

JournalListInfo* JournalListProxy::GetRankListInfo(int listId) {
  auto& slot = lists_[listId];
  if (!slot) {
    slot = std::make_unique<JournalListInfo>();
    slot->InitWithListId(listId);
  }
  return slot.get();
}
