/*
 * Hooks the farm into the program: proxies by game mode, two data hooks that look their proxy up
 * when called, then the map controllers and windows.
 */
#include "src/farm/farm_setup.h"

#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/farm/farm_ctrllers.h"
#include "src/farm/farm_windows.h"
#include "src/social/game_bubble.h"

void InstallFarm() {
  DataManager::RegisterProxy("PlantProxy", [](GameMode m) -> IProxy* { return &PlantProxy::Same(m); });
  DataManager::RegisterProxy("TreeProxy", [](GameMode m) -> IProxy* { return &TreeProxy::Same(m); });
  // True as soon as one planted crop has this id; with no crops the loop falls through to false.
  DataHooks::Get().cropGrows = [](int itemDefId) {
    for (const PlantInfo* p : PlantProxy::Instance().All())
      if (p->ID() == itemDefId) return true;
    return false;
  };
  // The notification poll's thank-you-mail flag reaches the own trees.
  BubbleHooks::Get().trees = [](const std::map<std::string, int>& flags) {
    TreeProxy::Instance().ParseThanksFlags(flags);
  };
  RegisterFarmCtrllers();
  InstallFarmWindows();
}
