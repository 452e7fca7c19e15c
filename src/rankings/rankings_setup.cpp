/*
 * Installs the rank journal first, then registers the ranking controllers, the building windows
 * and the reward window.
 */
#include "src/rankings/rankings_setup.h"

#include "src/rankings/rank_journal_setup.h"

#include "src/rankings/rank_building_ctrller.h"
#include "src/rankings/rank_building_panel.h"
#include "src/rankings/rank_rewards_ui.h"

void InstallRankings() {
  InstallRankJournal();

  RegisterRankingCtrllers();
  RegisterRankBuildingWindows();
  RegisterRankRewardsWindows();
}
