// The farming windows: the plant pop-up over a field or crop ("PlantUI": seed menu, growth
// display with the speed-up, scissors), the tree pop-up ("TreeUI"), the new-flower notice
// ("TheNewFlowerPanel") and the thanks letter ("ThanksLetter").
#pragma once

#include <string>
#include <vector>

class PlantInfo;
class TreeInfo;
class LandCtrller;
class FlowerCtrller;
class TreeCtrller;

// Opens the plant window for an empty field (no crop) or for a crop.
void OpenPlantUI(int landType, PlantInfo* plant, LandCtrller* land, FlowerCtrller* crop);
void OpenTreeUI(TreeInfo* tree, TreeCtrller* ctrl);

// What the farming windows were asked to show, latest last (for the console and tests).
struct FarmWindowLog {
  static std::vector<std::string>& Entries();
};

void InstallFarmWindows();
