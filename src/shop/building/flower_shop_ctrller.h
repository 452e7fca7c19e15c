// The walled flower shop: its extent from the unlocked flower-shop land (the pivot is the back
// corner where the two walls meet), one piece per wall and floor cell, the cells shoppers walk,
// the overlap codes of the placement rules inside the shop, and the door that opens while
// shoppers pass it.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "src/core/grid.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/map/map_ctrller.h"

enum class WallType : int { Left = 0, Right = 1 };

// One uncommitted decorate-mode change of a piece's sprite slot.
struct DecoStoreInfo {
  Grid Start, End;
  int ItemDefId = 0, Layer = 0;
  std::string SpriteId;  // the name the slot showed before its first change
};

enum class DecorationType : int {
  None = 0, Wall = 2001, Floor = 2002, Door = 2301, Wall_Decoration = 2302, Floor_Decoration_NoneWalkable = 2303,
  Floor_Decoration_Walkable = 2304
};

// One cell piece: the sprite shown in each of the three map layers (Land, Floor, Building).
class FlowerShopDeco : public engine::Component {
 public:
  std::array<std::string, 3> Sprites{"PlaceHolder", "PlaceHolder", "PlaceHolder"};
  bool gray = false;
  // A wall piece (addSortDepth), or one whose middle slot shows a wall or wall decoration, is
  // sorted with the map's things over its cell; every other slot lies at its cell's depth.
  void SetSprites(bool open, WallType type, const std::array<std::string, 3>& names, const std::array<int, 3>& orients,
                  const Grid& cell, bool addSortDepth);
  // Shows a name in one slot (decorate mode) and greys or colours a slot.
  void ShowSlot(int slot, const std::string& name);
  void SetSlotGray(int slot, bool gray);
  // Hides or shows a slot's sprite while the shop is painted under it.
  void HideSlot(int slot, bool hidden);
  std::array<bool, 3> slotGray{false, false, false}, slotHidden{false, false, false};
  WallType wallType = WallType::Left;
  // The z of each slot among the map's things, set with the piece's sprites: slot i stands at
  // its cell's depth on layer i + 2, a sorted wall where the depth order puts it.
  std::array<float, 3> depths{};
  // Writes the slots' depths to the piece and its slot sprites, whatever z the shop stands at.
  void ApplyDepths();
  std::string_view TypeName() const override { return "FlowerShopDeco"; }

 private:
  void Refresh();
  Grid cell_;
  bool placed_ = false, sortedWall_ = false;
};

class FlowerShopCtrller : public ThingCtrller {
 public:
  static inline const std::string PlaceHolder = "PlaceHolder";
  struct CacheInfo {
    WallType wallType = WallType::Left;
    Grid Start;
    std::array<int, 3> DefIds{-1, -1, -1};
    std::array<int, 3> orients{-1, -1, -1};
    bool Open = false;
    engine::Ref<engine::Object> Deco;
    // The cells covered by the record's wall-layer items (their footprints, turned by their
    // orientation); floors and carpets cover none.
    std::vector<Grid> grids;
    void UpdateGrids();
  };

  Grid Pivot{-1, -1};
  bool pivotSet = false;
  int MySizeX = 2, MySizeY = 2, SizeX = 2, SizeY = 2;
  bool isOpen = false, fakingDefault = false;
  std::map<std::string, CacheInfo> things;
  // The cell of the wall piece whose outline holds the point of the map's plane; none when none does.
  std::optional<Grid> WallAt(engine::Vec2 world) const;
  // A wall piece's click outline in its own units: the wall's picture over its cell's far edge.
  static std::vector<engine::Vec2> WallOutline(WallType type);
  std::vector<int> doors;
  std::vector<Grid> doorGrids, wallGrids, floorGrids, leftWallGrids, rightWallGrids, openGrids, closeGrids;

  bool IsAvailable() const { return isOpen; }
  bool IsDoorOpen() const { return doorOpen_; }
  int openDoorCount() const { return static_cast<int>(passers_.size()); }
  const std::vector<Grid>& GetOpenGrides() const { return openGrids; }
  // The wall cells; door and the open and closed cells (each once) into the out lists.
  const std::vector<Grid>& GetDoorAndOpenCloseGrids(std::vector<Grid>& door, std::vector<Grid>& open,
                                                    std::vector<Grid>& close) const;
  Grid Center() const;
  int GetDoorOrWallOrient(const Grid& cell) const;
  WallType EstimateWallType(const Grid* cell) const;
  // -1 none, 0 pivot, 1 wall, 2 door, 3 shopper, 4 the cell just inside a door.
  int IsOverlapsWallAreas(const Grid& start, const Grid& end) const;
  static bool NeedOverlayWallAreas(int subType) { return subType == 2302 || subType == 2001; }
  static int GetLayer(int decorationType);

  // Builds or rebuilds the shop for a player level from the tables and the unlocked land.
  void Init(int level);
  // The build from its inputs: the pivot, the unlocked and full extents, whether any shop land is
  // unlocked and which cells are unlocked land.
  void Build(const Grid& pivot, int mx, int my, int sx, int sy, bool open, const std::function<bool(int, int)>& unlocked);

  // The door: a shopper (by its id) reaching the door counts once until it has passed or left.
  void OnOpenDoor(int passer);
  void OnCloseDoor(int passer);
  // A shopper parked while it held the door open no longer does.
  void ForgetPasser(int passer);
  // Shows or hides the piece layers while indoor items are placed.
  void ManipulateIndoorBuildingsInShop(bool active, int defId);
  // Decorate mode. A change hands back its undo step (empty when nothing changed).
  static constexpr int MaxDecorateTimes = 50;
  using UndoStep = std::function<void()>;
  int decorationItem = 0;
  void SetDecorateContinuallyItem(int itemDefId) { decorationItem = itemDefId; }
  // Walls and floors, cell after cell.
  UndoStep DecorateContinually(const Grid& cell, int itemDefId);
  // Doors, wall decorations, furniture and carpets, one at a time.
  UndoStep DecorateOnce(const Grid& cell, int itemDefId);
  bool CanContinueDecorate(const Grid& cell, int itemDefId) const;
  int getTempDecorateTimes() const { return static_cast<int>(tempStore.size()); }
  void HightLight(int decorationType);
  // Sends the changes: every missing item is bought first ("item.buy" at its store price), and
  // when the player cannot pay for all of them nothing is sent and the changes are rolled back on
  // screen (false). Otherwise each change in the order made takes back what stood on its cell
  // and layer ("building.takeback", when storable) and puts its item ("building.put"); callback
  // goes with the puts. The pieces keep the new items.
  bool Commit(std::function<void()> callback = {});
  void RollBack();
  // A committed change the server refused: the slot shows `name` and holds `defId` again.
  void UndoCommitted(const Grid& cell, int slot, const std::string& name, int defId);
  // Wall decorations, tables and carpets stand as things of their own on the map, not on tiles.
  static bool StandsAsThing(int itemDefId) {
    const int sub = itemDefId / 10000;
    return sub == 2302 || sub == 2303 || sub == 2304;
  }
  // A committed decoration the server put: its slot shows `name` and holds `slotDefId` again, and
  // its record (defId at the cell and layer) stands as a thing on the map.
  void StandAsThing(const Grid& cell, int slot, int defId, int layer, const std::string& name, int slotDefId);
  // What a slot of the piece at a cell shows with nothing put there.
  std::string SlotDefault(const Grid& cell, int slot) const;
  // Whether a wall decoration, furniture or carpet may be painted with its footprint starting at
  // the cell: the map's rules inside the shop, and no piece painted earlier on its layer over
  // those cells but the one it would replace.
  bool IndoorFits(const Grid& cell, int itemDefId) const;
  // A wall, floor, door or decoration item painted at a cell from the building shop's run: walls
  // and floors cell after cell, the others once.
  UndoStep DecorateFromShop(const Grid& cell, int itemDefId);
  // Whether DecorateFromShop would change anything at the cell (a paint or a revert); changes
  // nothing itself. The drag's ghost asks it, so it tells the same as the drop.
  bool CanDecorateAt(const Grid& cell, int itemDefId) const;
  // What the piece at a cell shows per slot, with its changes and grey slots ("" for no piece).
  std::string PieceText(const Grid& cell) const;
  // The pieces in a rectangle that show placed items or hold changes, one line each, for `map`.
  std::string PiecesText(int x0, int y0, int x1, int y1) const;
  // The uncommitted changes by piece slot ("44x70/0"), in the order they were made.
  std::map<std::string, DecoStoreInfo> tempStore;
  std::vector<std::string> tempOrder;
  // The item ids shown in a cell's three slots (-1 none).
  std::array<int, 3> DefIdsAt(const Grid& cell) const;

  // A wall-position item at a cell was turned: its record keeps the slot's orientation and its
  // covered cells. Nothing for a layer outside 1..3 or a cell without record.
  void UpdateDecroOrient(const Grid& cell, int layer, int orient);
  // The shop's land takes the taps no thing inside it takes.
  bool TakesTapAt(const Grid& cell) const override;
  // A tap: while no shop land is unlocked, the toast that it unlocks at level 3; otherwise the
  // camera glides to the shop.
  std::string OnClicked() override;

  void RefreshState() override;
  // Recycled with its town: the pieces and records go, so the next town builds its own shop.
  void OnResetThingCtrller() override;
  void OnEnable() override;
  void OnDisable() override;
  void ReDepth(const Grid&) override {}
  std::string Describe() const override;
  void LateUpdate() override;
  std::string_view TypeName() const override { return "FlowerShopCtrller"; }

  // What the door did, for `map` and tests ("Animations/Open" or "Animations/Close").
  std::vector<std::string> doorLog;

 private:
  // The wall piece at the cell takes a fresh click outline of its side (WallOutline); decorate
  // mode finds the wall a touch hits by it.
  void GiveWallOutline(const Grid& cell, WallType type);
  void PutOne(bool open, bool rebuild, const std::array<std::string, 3>& names, const std::array<int, 3>& defIds,
              const std::array<int, 3>& orients, WallType type, const Grid& cell, bool addSortDepth);
  void Decos(const Grid& cell, const std::string& defName, int defLayer, std::array<std::string, 3>& names,
             std::array<int, 3>& defIds, std::array<int, 3>& orients) const;
  void SetDoor(bool open);
  // Puts a piece on its cell's world position under the shop's object.
  void PlacePiece(engine::Object& piece, const Grid& cell);
  engine::Vec3 placedFrom_{0, 0, 0};  // where the shop's object stood when its pieces were placed
  // The piece slot an item paints at a cell: its key, the sprite shown now and the one the item
  // shows; none where the cell takes no such piece.
  struct PaintSpot {
    FlowerShopDeco* deco = nullptr;
    int slot = 0;
    std::string key, now, name;
  };
  std::optional<PaintSpot> FloorSpot(const Grid& cell, int itemDefId) const;
  std::optional<PaintSpot> WallSpot(const Grid& cell, int itemDefId, int type, bool door) const;
  UndoStep PutOrChangeFloor(const Grid& cell, int itemDefId, int type);
  UndoStep PutOrChangeWall(const Grid& cell, int itemDefId, int type, bool door);
  UndoStep Undo(const std::string& slotKey, const std::string& previous);
  bool InFloorRect(const Grid& c) const;
  FlowerShopDeco* PieceAt(const Grid& c) const;
  bool doorOpen_ = false;
  std::set<int> passers_;
  bool listening_ = false;
};

// The door decoration inside the shop: drawn above the shoppers passing it.
class FlowerShopDoorCtrller : public ConstructionCtrller2 {
 public:
  int priority() const override { return 50000; }
  std::string_view TypeName() const override { return "FlowerShopDoorCtrller"; }
};

// The shop on the map, when there is one.
FlowerShopCtrller* FlowerShopOnMap();
// Hands decorate mode of the shop on the map to the building shop's decorating run.
void InstallFlowerShopDecorate();

// The shop's layout for the shoppers: its rectangle, door cells, walkable cells (the open cells
// less those under stands, furniture and other things placed inside, carpets excepted) and
// blocked cells.
struct FlowerShopThingInfo {
  FlowerShopCtrller* flowerShop = nullptr;
  Grid startGrid, stopGrid;
  std::vector<Grid> doorGrids, validGrids, blockGrids;
  std::vector<ThingOnMap*> things;
};
// None when the town has no flower shop on the map.
std::optional<FlowerShopThingInfo> GetFlowerShopThingInfo();
// Whether a cell is a blocked cell of the shop (the door cells never are), from the layout
// made again only when the map's registry (MapCtrller::ThingsVersion) or the shop changed;
// false outside the shop or without one.
bool FlowerShopCellBlocked(const Grid& cell);
// The shop's rectangle from that layout; false without a shop.
bool FlowerShopRect(Grid& start, Grid& end);
// That layout's walkable cells and rectangle; null without a shop.
const std::vector<Grid>* FlowerShopWalkableCells(Grid& start, Grid& end);
// Moves each time that layout is made again: what is built from it is kept while it stays.
unsigned long FlowerShopLayoutVersion();
