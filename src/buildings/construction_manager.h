// The buildings on the map: puts them with their controller, keeps their end cells by start
// cell and layer, decides whether a definition fits on cells, moves and removes them, and
// turns a bought or stored item into a placed building with its requests.
#pragma once

#include "src/ui/fx/sound.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/ref.h"
#include "src/core/grid.h"

namespace engine {
class Object;
}
class BuildingInfo;
class ConstructionCtrller2;
class PutItem;
class ThingCtrller;
enum class ConstructionState : int;

// Why a shop item may not be dragged out (0: it may).
struct ConstructionCanntDragCode {
  static constexpr int None = 0, LevelLock = 1, UpperLimit = 2, NotCollected = 3, EventLimit = 4;
  // The refusal text of a code in the current language; the empty key's text for 0 and unknown codes.
  static std::string GetText(int code);
  // The text id of a code; "" for 0 and unknown codes.
  static std::string TextId(int code);
};

class ConstructionManager {
 public:
  static ConstructionManager& Instance();

  // Hands the building to the map; done(object or null) once it stands there. Its controller is
  // then kept by start cell and layer.
  void Put(const PutItem& item, bool alreadyInMap, bool sortDepth, std::function<void(engine::Object*)> done);
  // Keeps the controller of an object the map delivered for item (also one it held back until
  // the camera came near) by the item's start cell and layer.
  void BuildInstanceCallback(const PutItem& item, engine::Object* object);
  // A wall or wall decoration put in the flower shop faces its wall: West on a left-wall cell,
  // East on a right-wall cell; elsewhere, or already facing it, nothing changes.
  static void AutoSetWallDecorationOrient(ThingCtrller& thing, const Grid& cell);
  // An upgraded building: the controller standing at oldItem's cells takes newItem (the next
  // definition, same cells), is kept under newItem's start cell, re-fills its views and enters
  // the new level's state. When the next level has a template of its own, the map makes the
  // building's object from it on the next frame and its new controller takes the old one's
  // place. Nothing without a controller there.
  void ChangePut(const PutItem& oldItem, const PutItem& newItem);
  // The live controller whose building starts at the cell on that layer; null when none.
  ConstructionCtrller2* GetConstruction(const Grid& start, int layer) const;
  // The first kept controller (by cell order) whose record has that server id; null when none.
  ConstructionCtrller2* GetConstructionByDecorId(int decorId) const;
  // Kept controllers of that definition.
  int GetConstructionCount(int itemDefId) const;
  ConstructionCtrller2* FindConstruction(const std::function<bool(ConstructionCtrller2*)>& pred) const;
  std::vector<ConstructionCtrller2*> FindAllConstruction(const std::function<bool(ConstructionCtrller2*)>& pred) const;
  // 0 when the definition fits on the rectangle, -1 when not; self does not block itself.
  int CanPut(int defId, const Grid& start, const Grid& end, const ThingCtrller* self);
  // The same from a start cell and orientation (West means the row's own orientation).
  int CanPut(int defId, const Grid& start, int orient, const ThingCtrller* self);
  bool IsGridsAvailable(int defId, const Grid& start, const Grid& end, const ThingCtrller* self);
  bool IsGridsAvailable(int defId, const Grid& start, int orient, const ThingCtrller* self);
  // Some land block under the rectangle is a road or a rail.
  static bool isOverlayRoad(const Grid& s, const Grid& e);
  // An outdoor floor may replace the outdoor floor that starts at the same cell.
  static bool CanPutOurdoorFloorAndWall(int itemId, const Grid& grid);
  // The first placed outdoor floor of the own town starting at the cell; null when none.
  static BuildingInfo* GetOutdoorFloor(const Grid& grid);
  // False when the rectangle touches the flower shop's walls, pivot, a door or the cell before one.
  static bool CanPutForbidenDoorWallGrids(const Grid& begin, const Grid& end);
  // 0 when every cell lies on flower-shop land, 1 when none does, 2 when some do.
  static int IsFlowerShopArea(const Grid& s, const Grid& e);
  // -1 when the store row asks a level above the player's (locked), else 0.
  static int IsUnlock(int defId);
  static bool IsUserLevelUnlock(int defId);
  // The placed count of the definition's sub type has reached its current limit.
  static bool IsReachConstructUpperLimit(int defId);
  static bool isEventLimit(int) { return false; }
  // A ConstructionCanntDragCode.
  static int CanDragAndDrop(int defId);
  // Table questions about a definition (0, or 1 x 1, without a row).
  static int GetConstructionLayer(int defId);
  static int GetConstructionRestriction(int defId);
  static void GetConstructionSize(int defId, int& sizeX, int& sizeY);
  static Grid GetConstructionEndGrid(int defId, const Grid& begin, int orient);
  static int GetUpgradeTime(int defId);
  static int GetConstructType(int defId);
  // The orientation a placement uses: West stands for the row's default.
  static int PlacementOrient(int defId, int orient);
  static Grid EndGrid(int defId, const Grid& start, int orient);
  void MoveConstruction(const Grid& from, const Grid& to, int layer);
  void Remove(const Grid& start, int layer);
  // The placement dust on a thing just put or moved: sized to its footprint and raised by half
  // its larger side (nothing without a target).
  void PlayPutEffect(engine::Object* target, const Grid& start, const Grid& end);
  // A depth controller of type T for an object that is no map thing of its own (defined in
  // src/map/simple_depth.h).
  template <class T>
  static bool AddSimpleDepthCtrller(engine::Object* go, int startXGrid, int startYGrid, int itemDefId, int xSize,
                                    int ySize, bool isMovingDepthThing, bool sortDepth, bool showGridMark);
  // The same for an object sorted over a cell rectangle at a priority of its own, T a
  // SimpleDepthSortableThing (defined in src/map/simple_depth.h).
  template <class T>
  static bool AddSimpleDepthSortableThing(engine::Object* go, int startXGrid, int startYGrid, int xSize, int ySize,
                                          bool isMovingDepthThing, bool sortDepth, int priority, bool showGridMark);
  // The end cell of the building at a start cell and layer; (-1,-1) when none.
  Grid EndCell(const Grid& start, int layer) const;
  ConstructionState StateOf(const BuildingInfo& info) const;
  // Places an item from stock, or buys one first ("item.buy" before "building.put"): "" when
  // placed, else the reason (nothing changes then).
  std::string DropThing(int itemDefId, const Grid& at, int orient);
  // The sound of a thing dropped onto the map: fields and trees, seeds, and the builder's
  // call for workshops, buildings (a flower stand excepted) and the flower workbench.
  static Sound DropSound(int itemDefId);
  // The price of the next unit from the store row: (money entity id, amount); ("", 0) when not sold.
  std::pair<std::string, int> StorePrice(int itemDefId) const;
  // "ground.townExtend"; immediate for a paid unlock. onAnswer gets the success answer.
  void SendTownExtend(int blockId, const std::vector<std::pair<std::string, int>>& costs, bool immediate = false,
                      std::function<void(const engine::json::Json&)> onAnswer = {});
  void Clear() {
    cells_.clear();
    ctrllers_.clear();
  }

 private:
  using Key = std::pair<std::string, int>;  // (start cell id, layer)
  // The controller kept under key, while it still stands there (a pooled one has moved on).
  ConstructionCtrller2* Live(const Key& key, const engine::Ref<ConstructionCtrller2>& c) const;
  void Keep(ConstructionCtrller2* c);
  std::map<Key, Grid> cells_;  // -> end cell
  std::map<Key, engine::Ref<ConstructionCtrller2>> ctrllers_;
};
