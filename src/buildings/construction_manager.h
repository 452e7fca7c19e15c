// The buildings on the map: puts them with their controller, keeps their end cells by start
// cell and layer, decides whether a definition fits on cells, moves and removes them, and
// turns a bought or stored item into a placed building with its requests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.h"
#include "src/core/grid.h"

namespace engine {
class Object;
}
class BuildingInfo;
class PutItem;
class ThingCtrller;
enum class ConstructionState : int;

class ConstructionManager {
 public:
  static ConstructionManager& Instance();

  // Hands the building to the map; done(object or null) once it stands there.
  void Put(const PutItem& item, bool alreadyInMap, bool sortDepth, std::function<void(engine::Object*)> done);
  // 0 when the definition fits on the rectangle, -1 when not; self does not block itself.
  int CanPut(int defId, const Grid& start, const Grid& end, const ThingCtrller* self);
  // The same from a start cell and orientation (West means the row's own orientation).
  int CanPut(int defId, const Grid& start, int orient, const ThingCtrller* self);
  // The orientation a placement uses: West stands for the row's default.
  static int PlacementOrient(int defId, int orient);
  static Grid EndGrid(int defId, const Grid& start, int orient);
  void MoveConstruction(const Grid& from, const Grid& to, int layer);
  void Remove(const Grid& start, int layer);
  void PlayPutEffect(const Grid& start);
  // The end cell of the building at a start cell and layer; (-1,-1) when none.
  Grid EndCell(const Grid& start, int layer) const;
  ConstructionState StateOf(const BuildingInfo& info) const;
  // Places an item from stock, or buys one first ("item.buy" before "building.put"): "" when
  // placed, else the reason (nothing changes then).
  std::string DropThing(int itemDefId, const Grid& at, int orient);
  // The price of the next unit from the store row: (money entity id, amount); ("", 0) when not sold.
  std::pair<std::string, int> StorePrice(int itemDefId) const;
  // "ground.townExtend"; immediate for a paid unlock. onAnswer gets the success answer.
  void SendTownExtend(int blockId, const std::vector<std::pair<std::string, int>>& costs, bool immediate = false,
                      std::function<void(const engine::json::Json&)> onAnswer = {});
  void Clear() { cells_.clear(); }

 private:
  std::map<std::pair<std::string, int>, Grid> cells_;  // (start cell id, layer) -> end cell
};
