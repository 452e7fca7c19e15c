// What the player does on fields and trees: sowing by tap or drag, the scissor harvest, the
// chained diamond speed-up and the tree's harvest, call for help, watering, thanks and clearing.
// Each changes the local mirror first and sends its request; each answers "" when done, else
// the text id (or reason) of the refusal, and then nothing changed.
#pragma once

#include <string>
#include <vector>

#include "src/farm/farm_ctrllers.h"

namespace Farm {
// Sows one seed on the empty field at the field's start cell (a drop of the seed on the field).
std::string TryPlant(int seedId, LandCtrller* field);
// One drag of the seed over cells: each field it crosses is sown while seeds last. Returns how
// many were sown; why gets the last refusal.
int DragSow(int seedId, const std::vector<Grid>& cells, std::string* why = nullptr);
// The scissors over a field's ripe crop: the flowers pass the depot check and are gained.
std::string HarvestCrop(FlowerCtrller* crop);
// One step of the scissors dragged over the map, at the cell under the finger: the crop or tree
// standing there (or on the field covering the cell) is harvested when ripe. A tree passed over
// becomes the highlighted thing; empty ground clears it. "" when something was harvested.
std::string ScissorsAt(const Grid& cell);
// The thing the scissors or a tree tool last passed over (null over empty ground).
ThingCtrller* Highlighted();
void Highlight(ThingCtrller* thing);
// The speed-up of a growing crop and the crop the chain goes on to (null when none).
std::string SpeedUpCrop(FlowerCtrller* crop, FlowerCtrller** next = nullptr);
// The next growing crop of the same kind beside a cell, L cells away; none when mature or absent.
FlowerCtrller* CheckAroundFlower(const Grid& grid, int subType, int L);
// The same from the crops finished earlier in the chain, taken out of the queue one by one.
FlowerCtrller* CheckQueueAroundFlower(int subType, int L);
// The tutorial's ripening of every unripe crop of the town shown: one free speed-up each, in the
// table's order; ripe crops send nothing. Returns how many were ripened.
int FreeSpeedUpAll();
// The harvest count of a crop on a field: trunc(crop count x field multiplier).
int CropYield(int seedId, int fieldId);

// A field or tree item from the shop or stock dropped on a cell: the record is made, the item
// taken (a tree none of which is owned is bought at its store price), the thing put on the map
// and "plant.putSoil" or "tree.plant" sent.
std::string DropFarmThing(int itemDefId, const Grid& at);
// A seed from the shop dropped on a cell: the field covering the cell is sown when it fits (an
// unlocked empty field of the seed's land type); a seed none of which is held is bought first.
std::string DropSeed(int seedId, const Grid& at);

std::string HarvestTree(TreeCtrller* tree);
// The next growing tree (seed, seedling or between harvests) L cells away from a cell, right,
// below, left, above, then the four corners; null when none.
TreeCtrller* FindNextTree(const Grid& grid, int L);
// The width in cells of a placed thing's footprint (1 without a row).
int FootprintWidth(const ThingCtrller* thing);
std::string SpeedUpTree(TreeCtrller* tree);
std::string CallForHelp(TreeCtrller* tree);
// A visitor's watering, within the day's limit of waterings (the count restarts at the
// server's midnight).
std::string WaterTree(TreeCtrller* tree);
int WateringsToday();
std::string ThankReviver(TreeCtrller* tree);
std::string ClearTree(TreeCtrller* tree);
}  // namespace Farm
