#include "src/farm/farm_windows.h"

#include "src/farm/farm_ctrllers.h"

std::vector<std::string>& FarmWindowLog::Entries() {
  static std::vector<std::string> entries;
  return entries;
}

void OpenPlantUI(int landType, PlantInfo* plant, LandCtrller* land, FlowerCtrller* crop) {
  (void)land;
  (void)crop;
  FarmWindowLog::Entries().push_back("PlantUI " + std::to_string(landType) + (plant ? " crop" : " empty"));
}

void OpenTreeUI(TreeInfo* tree, TreeCtrller* ctrl) {
  (void)ctrl;
  FarmWindowLog::Entries().push_back(std::string("TreeUI ") + (tree ? TreeStatusName(tree->GetStatus()) : "none"));
}

void InstallFarmWindows() {}
