// What the rankings room reads of the rank journal: the list ids of the running period, in
// composition order, the friends list included. The program installs the journal's
// (InstallRankJournal); without a hook the lists of Bm_rank_listConfig run, in table order.
#pragma once

#include <functional>
#include <vector>

struct RankingHooks {
  std::function<std::vector<int>()> runningComposition;

  static RankingHooks& Get();
  // The hook's answer, or the table's lists.
  static std::vector<int> RunningComposition();
  // Every list of Bm_rank_listConfig, in table order.
  static std::vector<int> TableLists();
};
