/*
 * Registers a console command that opens a ranking list's reward scale and reports how many bands
 * it holds. The list is looked up through the rank list proxy, and the window receives the address
 * of its reward data.
 */
#include <functional>
#include <string>

#include "engine/console/console.h"
#include "src/rankings/rank_list_proxy.h"
#include "src/rankings/rank_rewards_ui.h"
#include "src/rankings/rankings_setup.h"
#include "src/ui/window/ui_module.h"

void RegisterRankingsCommands(engine::console::Console& console) {
  console.Register("rankrewards", "rankrewards LIST — opens the reward scale of a ranking list",
                   [](const engine::console::Args& a) {
                     int listId = 0;
                     // The command's own name counts as the first argument, so a size of two means
                     // exactly one list id, read from a[1].
                     if (a.size() != 2 || !engine::console::ParseInt(a[1], listId))
                       return engine::console::Result::Fail("usage: rankrewards LIST");
                     const RankRewardsConfig* bands = &RankListProxy::Automatic().GetRankListInfo(listId)->rewardsInfo();
                     UIModule::Instance()
                         .GetWindow(RankRewardsUI::kName)
                         .SetPanelMode(PanelMode::PopUp, true, true)
                         .Open({bands, std::function<void()>()});
                     return engine::console::Result::Ok("rank rewards of " + std::to_string(listId) + ": " +
                                                        std::to_string(bands->listRewardData().size()) + " bands");
                   });
}
