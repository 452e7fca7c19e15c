// The record of one thing handed to the map: its item, the building record that gives its
// cells and orientation, its template name and layer. The flower shop carries its own cells.
#pragma once

#include <string>

#include "src/buildings/building_info.h"
#include "src/map/map_geometry.h"

class PutItem {
 public:
  int itemDefId = 0;
  // The kind flags sit beside the item (in the room before the record's pointer), so what reads
  // the item and its kind, a crop's stage tick above all, reads one line of it.
  bool isFlowerShop = false;
  // A crop stands on its field's start cell, with no building record of its own.
  bool isCrop = false;
  BuildingInfo* buidlingInfo = nullptr;
  std::string mresName;
  bool OrientChanged = false;
  bool IsDelayCreate = true;
  Grid shopStart, shopEnd;
  Grid cropCell;

  int type() const { return isFlowerShop ? static_cast<int>(ThingType::FlowerShop) : MainType(itemDefId); }
  int subtype() const { return SubType(itemDefId); }
  int layer() const {
    if (isFlowerShop) return static_cast<int>(PutItemLayer::Land);
    if (isCrop) return static_cast<int>(PutItemLayer::Building);
    return buidlingInfo ? buidlingInfo->layer() : 0;
  }
  int orient() const {
    if (isFlowerShop || isCrop) return static_cast<int>(PutItemOrient::West);
    return buidlingInfo && buidlingInfo->building ? buidlingInfo->building->orient : 3;
  }
  Grid startGrid() const {
    return isFlowerShop ? shopStart : isCrop ? cropCell : buidlingInfo ? buidlingInfo->startGrid : Grid(0, 0);
  }
  Grid endGrid() const {
    return isFlowerShop ? shopEnd : isCrop ? cropCell : buidlingInfo ? buidlingInfo->endGrid : Grid(0, 0);
  }
  std::string resName() const;
  void SetOrient(int o) {
    if (!buidlingInfo) return;
    buidlingInfo->Rotate(o);
    OrientChanged = true;
  }
  int Rotate() {
    if (!buidlingInfo) return 3;
    const int o = MirrorOrient(orient());
    SetOrient(o);
    return o;
  }
  void MoveTo(const Grid& to) {
    if (isCrop) cropCell = to;
    else if (buidlingInfo) buidlingInfo->Move(to);
  }
  bool ForFlowerShop() const {
    return type() == 23 || type() == 20 || subtype() == 2812;
  }
  // "Thing/<generic>.prefab<suffix>" of the thing's kind; "Thing/.prefab<suffix>" when it has none.
  std::string GetAssetPath(const std::string& suffix = "") const;
};
