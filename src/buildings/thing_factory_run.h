// Dragging items out of the building shop: the drag-start check, the single placement, and the
// run of outdoor floors (sub type 2207) that places one piece per map click on the client only,
// shows the running price in the toolbox, and on confirm sends every piece in placement order
// ("building.takeback" of a replaced floor, "item.buy" for a piece out of stock, "building.put")
// or on cancel takes every piece back.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/buildings/building_info.h"
#include "src/core/grid.h"
#include "src/data/entity.h"

namespace Bellmeadow::Config {
struct Module_item_storeConfig;
}

// An outdoor floor removed for a piece: its records, to put it back or take it back.
struct FormerFloor {
  int defId = 0;
  Grid start;
  int layer = 0;
  Vo::Building building;
  Vo::Ground ground;
};

// One placed piece of a run: the floor it replaced and the piece's local record. The piece's
// thing arrives on a later frame: until it stands the record must not go (its put is pending),
// so a piece taken back before then goes when it arrives.
struct DropChangeData {
  struct Piece {
    bool standing = false, cancelled = false;
  };
  std::optional<FormerFloor> formerBuilding;
  BuildingInfo* piece = nullptr;
  std::shared_ptr<Piece> state;
  bool standing() const { return piece && state && state->standing; }
};

// Client-only placements shared by the shop's runs: a local record with its thing (a piece
// cancelled before its thing arrived goes when it arrives), a thing taken off with its record
// kept aside, and such a record put back.
BuildingInfo* FakeDropThing(int defId, const Grid& at, std::shared_ptr<DropChangeData::Piece> state);
void DestroyAndRemoveThing(const BuildingInfo* info);
FormerFloor TakeOffMap(BuildingInfo* info);
void PutBackOnMap(const FormerFloor& floor);

class ThingFactoryRun {
 public:
  static ThingFactoryRun& Instance();

  // The run's state (the shop window's fields in the game).
  int decoration = 0;  // the item being placed; 0 none
  std::shared_ptr<const Bellmeadow::Config::Module_item_storeConfig> storeCfg;
  int decoratedTimes = 0;
  int cost = 0;
  bool bFirstDrop = false;
  std::vector<DropChangeData> dropChangeList;
  // The decorating run of the flower shop (walls, floors, decorations): its pending count,
  // commit and roll-back; filled by the flower-shop room.
  struct FlowerShopHooks {
    std::function<int()> pendingCount;
    std::function<void()> commit, rollBack;
    // The run begins with an item: the shop shows the layers it paints.
    std::function<void(int defId)> begin;
    // Paints one piece at a cell; the piece's undo, or none when nothing was placed.
    std::function<std::function<void()>(int defId, const Grid& cell)> decorate;
    // Whether decorate would change anything at the cell, changing nothing itself.
    std::function<bool(int defId, const Grid& cell)> canDecorate;
    // Greys the shop's tiles that a piece of the sub type does not change (0: none greyed).
    std::function<void(int subType)> highlight;
  } flowerShop;
  // While walls, floors or wall decorations are painted, the decorations standing in the flower
  // shop that would cover them hide: for a wall decoration (2302) the carpets (2304) and
  // furniture (2303), for a wall or floor (2001, 2002) those and the wall decorations too.
  // active shows them all again.
  static void ShowIndoorDecorations(bool active, int itemDefId);

  static bool IsContinuallyDropItem(int itemDefId) { return itemDefId / 10000 == 2207; }
  // 0 lets the drag start; otherwise the refusal is toasted and the code returned.
  static int DragStartCheck(int itemDefId);
  // A plain cell's drag left the window: the shop hides, a floor enters decorate mode.
  void onDragOut(int itemDefId);
  // Releases over the map; "" when placed or the run began, else why not.
  std::string OnDropRelease(int itemDefId, const Grid& cell, int orient);
  std::string OnDropContinuallyRelease(int itemDefId, const Grid& cell, int orient);
  // A map cell clicked during a run: places a piece there, or takes back the piece on it.
  void doFakeDropRelease(const Grid& cell);
  bool CanAffordDrop();
  // Buys one unit at its store price for a drop of an item the player has none of; false (the
  // store opened, or the shortfall told) when it cannot be paid. True when nothing is for sale.
  static bool ReduceOrBuyInstead(int itemDefId);
  void UpdateContinuallyDropUI(std::function<void()> did);
  int getTempDropCount() const { return static_cast<int>(dropChangeList.size()); }
  // The decorating run of the flower shop's walls, floors and doors.
  void onDecorateStart(int itemDefId);
  std::string onDecorationRelease(int itemDefId, const Grid& cell, int orient);
  std::string onDecorateFlowerShop(int itemDefId, const Grid& cell, int orient);
  // What a decorating drag's release at the cell would do, for its ghost: walls and floors begin
  // the run anywhere on unlocked land, the other pieces need the shop to take them there.
  bool DecorationFits(int itemDefId, const Grid& cell) const;
  void doDecorate(const Grid& cell);
  void doOneFakeBuy(std::function<void()> did);
  void ShowRunPurchase(std::function<void()> did, const std::function<int()>& count, bool continual);
  void handleYes();
  void handleNo();
  void HideManipulateUI(std::function<void()> callback);
  void CommitDropList();
  void RollbackDropChangeList();
  void PutBackBuilding(const FormerFloor& floor);
  bool running() const { return decoration != 0; }
  // Reopens the shop (pop-up, no mask, closed by a map click).
  static void ReopenShop();
  void Reset();

 private:
  EntityData CostOf(int missing, int& amount) const;
  void EndDecorating(const std::function<void()>& end);
  int Stock() const;
  void RemovePiece(DropChangeData& entry);
  void TakeBackEntry(std::size_t index);
};
