#include "src/map/map_setup.h"

#include "src/buildings/building_info.h"
#include "src/buildings/construction_manager.h"
#include "src/data/data_manager.h"
#include "src/map/block_proxy.h"
#include "src/map/map_ctrller.h"

void InstallTownMap() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterBlockProxy();
  RegisterBuildingProxy();
  auto& h = DataManager::hooks();
  h.buildTown = [](std::function<void()> built) { MapCtrller::Ensure()->Init(std::move(built)); };
  auto before = h.tearDownTown;
  h.tearDownTown = [before] {
    if (before) before();
    if (MapCtrller::I) MapCtrller::I->ClearAllThings();
    ConstructionManager::Instance().Clear();
  };
}

void GenerateTownBackground(std::function<void()> done) { MapCtrller::Ensure()->GenerateMap(std::move(done)); }
