// The town map: the registry of placed things with their scene objects and pool, the build
// of a town from the session's data over frames, the occupancy and placement checks, the
// finger road from the touch camera (tap, long press, drag, drop) and the text of the map.
#pragma once

#include "src/core/values.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/assets/result.h"
#include "engine/assets/template.h"
#include "engine/core/routine.h"
#include "src/core/delegate.h"
#include "src/core/flat_tables.h"
#include "src/map/block_proxy.h"
#include "src/map/map_background.h"
#include "src/map/outline_tap.h"
#include "src/map/put_item.h"
#include "src/map/thing_depth.h"

namespace engine::world {
class MapCamera;
class ClickableItem;
class TouchCamera;
}  // namespace engine::world

struct UserLevelChangedData;

enum class MapStatusEnum : int { Map_Normal = 0, Map_DragIcon = 1, Map_Decorate = 2, Map_Shop = 3 };

// The map's mode and the pointer-over-UI flag, from which taps and camera moves are allowed.
struct MapStatus {
  MapStatusEnum mmapStatus = MapStatusEnum::Map_Normal;
  bool isOverUI = false;
  static MapStatus& Instance();
  bool IsClickable() const;
  bool IsDraging() const { return mmapStatus == MapStatusEnum::Map_DragIcon; }
  bool IsDecorate() const { return mmapStatus == MapStatusEnum::Map_Decorate; }
  bool EnableTkCamera() const;
  void EnterDrag();
  void LeaveDrag();
  void ChangeUIMaskStatus(const std::string& eventType);
};

// Construction states shown by the map's building controllers.
enum class ConstructionState : int {
  None = -1, Put = 0, Lock = 1, Construct = 2, Upgrade = 3, AutoUpgrade = 4, NeedPaint = 5, NeedRepair = 6,
  RibbonCutting = 7, Finish = 8, Max = 9
};

// Base component of every thing on the map.
class ThingCtrller : public engine::Component, public ISortableThing {
 public:
  PutItem Item;
  ConstructionState state = ConstructionState::Finish;
  bool selected = false;
  std::string tint = "white";  // "red" while dragged onto cells that do not fit
  bool mirrored = false;       // drawn mirrored (every orientation but West)

  int priority() const override { return 10000; }
  Grid sGrid() const override { return Item.startGrid(); }
  Grid eGrid() const override { return Item.endGrid(); }
  float z() const override;
  void SetZ(float z) override;
  float worldX() const override;
  float worldY() const override;
  // Ordered by the depth manager (the Building layer), else by its cell through ReDepth.
  virtual bool UseNewDepth() const { return Item.layer() == static_cast<int>(PutItemLayer::Building); }
  // Things that move by themselves join the moving pass instead of the static one.
  virtual bool IsMovingDepthThing() const { return false; }
  // The per-cell depth of the thing's layer at a cell.
  virtual void ReDepth(const Grid& grid);
  // Puts the thing at world depth z, where it stands (things drawn at one fixed depth).
  void StandAtZ(float z);

  virtual bool CanMove() const;
  // The thing a long press takes up, selects and drags: itself, unless it rides on another thing
  // that carries it (a crop on its field).
  virtual ThingCtrller* MoveTarget() { return this; }
  virtual bool CanRotate() const;
  virtual bool CanRecycle() const;
  // Draws the orientation: West as the art is drawn, every other one mirrored (ThingRotate).
  virtual void OnSetOrient(int orient);
  virtual void RefreshState() {}
  // The map takes the object back into its pool: what the controller kept of its town goes.
  virtual void OnResetThingCtrller() {}
  // Seconds until the running step ends; 0 when nothing counts down.
  virtual long long SecondsLeft() const { return 0; }
  // What the thing adds to its `map` and `cell` line ("" when nothing).
  virtual std::string MapNote() const { return {}; }
  // The growth stage a growing thing shows ("" for other things), for the map's text.
  virtual std::string StageText() const { return {}; }
  // After a drag moved the thing from origin (its record and registry entry already moved).
  virtual void OnPositionChanged(const Grid& origin) { (void)origin; }
  // Whether the thing answers presses, releases and taps: only in the own town, with no visit
  // under way. Things a visitor may use (the market stall, the train, ...) answer true.
  virtual bool IsInteractable() const;
  // A tap on the thing; says what it did ("" when nothing).
  virtual std::string OnClicked() { return {}; }
  // After a tap: whether the map plays the default building click (things that play a sound of
  // their own answer false).
  virtual bool PlayDefaultClickSound() const { return true; }
  // After a tap: whether the map glides a thing that lies outside the central area toward the
  // middle (things that focus the camera themselves, or keep it still, answer false).
  virtual bool UseDefaultMoveOnClick() const { return true; }
  // Whether a tap at a cell where no other thing stands is this thing's, for things the map's
  // cell lookup leaves out (the flower shop, whose bounds hold the things inside it).
  virtual bool TakesTapAt(const Grid& cell) const { (void)cell; return false; }
  // A tap at a screen point (its map point: world x, y) on one of the bubbles the thing floats
  // over itself: None when no bubble is there, Handled when the bubble answered the tap, Thing
  // when the tap is the thing's own (a bubble that only marks the thing).
  enum class BubbleTap { None, Handled, Thing };
  virtual BubbleTap TapBubbleAt(engine::Vec2 screen, engine::Vec2 world) {
    (void)screen, (void)world;
    return BubbleTap::None;
  }
  // What the thing shows beyond its state (view, bubble, panels), appended to `cell` lines.
  virtual std::string ViewNote() const { return {}; }
  // One step of a running countdown (the thing updater calls it once per frame, or at the
  // moments TickDue names).
  virtual void Tick() { ++ticks; }
  // When the thing updater next needs to call Tick: every frame (kTickEveryFrame, the default)
  // or from a server second on (kTickAtOnce: the next frame; kTickNever: not until the thing
  // registers again). A thing with a due second is also ticked at the next frame after its
  // building record changes (BuildingInfo::version) and when it asks (ThingUpdater::Wake).
  static constexpr std::int64_t kTickEveryFrame = INT64_MIN, kTickAtOnce = INT64_MIN + 1, kTickNever = INT64_MAX;
  virtual std::int64_t TickDue() const { return kTickEveryFrame; }
  // What a feature adds to the cell line of the thing ("" for nothing).
  virtual std::string CellNote() const { return {}; }
  long ticks = 0;

  // Set in the thing's template: only then do its look and its taps follow the player's level
  // and the land unlocks (applyAvailable).
  bool ControlUnlockByLevelUp = false;
  // With ControlUnlockByLevelUp: apply(getUnLockInfo(level)). The map runs it when it binds an
  // item, a frame after a land block opened and at every level-up.
  virtual void applyAvailable(int level);
  // The thing's land block is open, then its item's unlock level is reached.
  bool getUnLockInfo(int level);
  // The land block of the item's start cell is open (true without an item or a block); a block
  // whose neighbours are all still locked toasts "no_unlock" with the warning sound.
  bool IsBlockUnlock();
  // The player's level (the current town's profile) reaches the item row's unlockLv; false
  // without a row.
  bool IsItemUnlock(int level);
  // Taps on or off; greyed while unavailable when the item's building row says isDisable.
  void apply(bool isAvailable);
  // Every 2D collider of the thing and its children (inactive ones too) on or off; an unclickable
  // thing lets taps through to the land under it.
  void _SetClickable(bool clickable);
  bool IsClickable() const { return clickable_; }
  // How far a finger may move on a pressed thing before the press turns into a camera drag:
  // its squared distance in screen pixels against this value times the screen density factor
  // (dots per inch / 160; 0.6 when the device does not tell). The developer console sets it.
  static inline float MoveDelta = 60;
  static bool MovedBeyondDelta(engine::Vec2 from, engine::Vec2 to);
  std::string_view TypeName() const override { return "ThingCtrller"; }
  std::string Describe() const override;

 protected:
  bool clickable_ = true;
};

// One registry entry: the record's fields when it was put, and the thing's scene object.
struct ThingOnMap {
  int DefID = 0, Type = 0, Subtype = 0, Layer = 0, Orient = 0;
  Grid Start, End;
  engine::Ref<engine::Object> Trans;
  ThingCtrller* ctrl = nullptr;
  void UpdateItem(const PutItem& pi);
  bool IsIn(int x, int y) const;
};

// Whether a shown bubble's drawing (its renderers and those of its children) covers a map point
// (world x, y).
bool BubbleDrawnAt(const engine::Object& bubble, engine::Vec2 world);

// What the rooms that own a kind of thing give the map: things that stand on a placed record
// (a crop on its field), droppers and the short-tap hook.
struct MapThingKinds {
  // Puts what stands on the record; returns how many puts it made, each calling done once.
  static std::function<int(BuildingInfo* record, std::function<void(engine::Object*)> done)>& StandOn();
  // Places an item of a kind from the shop or stock ("" when placed, else why not), by main type.
  using Dropper = std::function<std::string(int itemDefId, const Grid& at)>;
  static std::map<int, Dropper>& Droppers();
  // Every short tap on the map, on a thing or on the land, before it is handled.
  static std::function<void()>& OnShortTap();
  // Whether a growing thing is ready to harvest (a ripe crop, a mature fruit tree); none: nothing is.
  static std::function<bool(const ThingOnMap&)>& Ripe();
};

class MapCtrller : public engine::Component {
 public:
  static MapCtrller* I;
  // Rooms above the map give the things whose template brings no controller their own: the
  // first factory that answers for a thing's object makes its controller (null: not this room's
  // thing). Factories are asked by turn, then in the order they were added; a thing none answers
  // for gets the building controller when it has a building record, else the base.
  using CtrllerFactory = std::function<ThingCtrller*(engine::Object&, const PutItem&)>;
  enum class FactoryTurn : int { First = 0, Shop = 1, ByMainType = 2, BySubType = 3 };
  static void AddCtrllerFactory(CtrllerFactory f, FactoryTurn turn = FactoryTurn::First);
  // Creates "MapRoot" with the map camera and the layer roots when there is none.
  static MapCtrller* Ensure();

  std::map<int, std::vector<std::shared_ptr<ThingOnMap>>> thingsOnMap;
  // Moves whenever a registry entry is added, removed or changed (code that edits thingsOnMap
  // directly calls ThingsChanged), so what is derived from the registry can be kept until then.
  static unsigned long ThingsVersion() { return thingsVersion_; }
  static void ThingsChanged() { ++thingsVersion_; }
  ThingDepthManager depth;
  MapBackgroundBatcher background;
  bool IsInitPut = true;
  // Load-all (the stored preference "LOAD_MODE", "True" by default) makes every thing at once;
  // staged ("False") holds back a thing whose start cell is out of view until the camera
  // brings it in. A held-back thing is not in the registry yet.
  bool loadAll = true;
  std::size_t stagedCount() const { return staged_.size(); }
  bool bInitedData = false;
  bool backgroundBuilt = false;
  int generation = 0;
  // Templates of things, by path; the build goes on without one (a plain object stands in).
  std::function<const engine::json::Json*(const std::string& path)> templateLookup;

  // The town build from the session's proxies; done runs once when the entrance has ended.
  void Init(std::function<void()> done);
  // The background of the map (once per login).
  void GenerateMap(std::function<void()> done);
  void ClearAllThings();
  // Whether the thing has an entry in the registry (a placed thing, not a mover of its own).
  bool Registered(const ThingCtrller* thing) const;
  // The click area of a thing that drives by itself (the truck, a train) under a screen point.
  engine::world::ClickableItem* MoverItemAt(engine::Vec2 screen) const;
  // A tap at a screen point on a thing's bubble: true when the bubble answered it itself, else
  // thing becomes the thing whose marking bubble it landed on (null when no bubble is there).
  bool TapBubbleAt(engine::Vec2 screen, ThingOnMap*& thing);
  // What a tap on a thing does: the windows over the town close, the thing answers, the
  // tutorial hears it, the camera glides to it when it lies outside the middle, and it sounds.
  void AnswerTap(ThingOnMap& thing);

  // Puts a thing; done(object or null) runs once, on a later frame, when its object arrived.
  void PutThing(const PutItem& item, bool checkAvailable, bool sortDepth,
                std::function<void(engine::Object*)> done = {});
  void RemoveThing(ThingCtrller* thing);
  // A thing whose record moved on to a definition with a template of its own (an upgraded
  // building whose next level has its own art) gets an object made from that template on the
  // next frame: its registry entry takes the new object with a new controller, done(new
  // controller) runs, and the old object goes. Nothing when the thing's object already comes
  // from that template, the template does not load, or the thing left the map meanwhile.
  void SwapTemplate(ThingCtrller* thing, std::function<void(ThingCtrller* fresh)> done);
  ThingOnMap* EntryOf(const ThingCtrller* thing) const;
  std::vector<ThingOnMap*> All();
  // The topmost thing covering a cell (Building over Floor over Land), null when none; found by a
  // cell index made again only after the registry version moved.
  ThingOnMap* ThingAt(int x, int y);
  // How often that index was made (a bench and the tests watch it).
  unsigned long CellIndexBuilds() const { return cellIndexBuilds_; }
  // Every entry covering a cell, in registry order (the flower shop's own entry left out).
  const std::vector<ThingOnMap*>& ThingsAt(int x, int y);

  // Start cells of the placed flowers of a sub type, in registry order; the flower starting at a cell.
  std::vector<Grid> GetAllFlowersGrids(int subTypeFilter);
  ThingOnMap* GetFlowerByGrid(const Grid& g);

  // Occupancy and placement.
  bool IsOcupiedByOther(const Grid& s, const Grid& e, std::vector<ThingOnMap*>* things, const ThingCtrller* self);
  bool IsOcupiedByOtherLayer(const Grid& s, const Grid& e, int layer, std::vector<ThingOnMap*>* things,
                             const ThingCtrller* self);
  bool IsBlockUnlock(const Grid& s, const Grid& e);
  bool IsBlockOtherType(const Grid& s, const Grid& e, int blockType);
  // Things that must stand inside the flower shop (ShouldBeWithinFlowerShop) are asked of
  // IsFlowerShopAvailable instead.
  bool IsAvailable(const Grid& s, const Grid& e, const PutItem& item, const ThingCtrller* self);
  // Stands (2812), wall decorations (2302), furniture (2303) and carpets (2304).
  static bool ShouldBeWithinFlowerShop(const PutItem& item);
  // The rectangle lies wholly inside the flower shop on unlocked land off the roads; walls and
  // wall decorations meet a wall, everything else keeps clear of the walls, doors, pivot and
  // cells shoppers cannot walk; nothing but a carpet overlaps another thing, never one of its own
  // sub type. The shop's own registry entry is no occupant.
  bool IsFlowerShopAvailable(const Grid& s, const Grid& e, const PutItem& item, const ThingCtrller* self);

  // Cell conversions through the map camera.
  engine::world::MapCamera* camera() const;
  engine::world::TouchCamera* touch() const;
  std::optional<engine::Vec2> CellScreenPoint(const Grid& g) const;
  Grid ScreenPosToGrid(engine::Vec2 screen) const;
  void LookAt(const Grid& g);
  // While a thing is dragged: a finger in the outer tenth of the screen steps the camera 0.3
  // world units toward it; true when it moved.
  bool CheckMoveCameraAtEdge();
  // Whether the thing's footprint centre lies outside the central 60 % of the screen; dst is
  // where the camera must look to bring it onto that area's border.
  bool NeedMoveThingToCenterArea(const ThingCtrller* thing, engine::Vec3& dst) const;
  // The camera over the start cell of the game table and inside its boundary (the whole map
  // without a row).
  void LocateAndClampBoundary();

  // Selection and manipulation.
  ThingCtrller* selection() const { return selected_.get(); }
  void Select(ThingCtrller* thing);
  bool RotateSelection(std::string* why = nullptr);
  bool StoreSelection(std::string* why = nullptr);
  void EndManipulation();
  // The outline pad steady around the selected thing's cells while it stands (hidden while it
  // is carried), so a still frame shows what is selected.
  void OutlineSelection();
  bool dragging() const { return dragging_; }
  // The fill (0..1) of the ring of a long press on a thing that can be taken; none otherwise.
  std::optional<float> PressRing() const;
  // The thing under the pressing finger and where the finger went down (screen pixels).
  ThingCtrller* pressedThing() const { return pressed_.get(); }
  engine::Vec2 pressScreen() const { return downScreen_; }
  // A thing placed from the shop or stock at cell: "" when placed, else the reason.
  std::string DropThing(int itemDefId, const Grid& at, int orient = 3);

  // Land unlock.
  std::vector<int> tipBlocks;  // blocks showing an unlock tip
  // The sign object standing on each of them, by block id (none where its template is missing).
  std::map<int, engine::Ref<engine::Object>> unlockTipDic;
  // Locked blocks of the open kinds and of the flower shop (but its first block) whose
  // prerequisite holds get a tip: each block's old sign goes and a new one stands.
  void RefreshUnlockTips();
  // One block's sign, when the rules give it one: open land and water stand "groundUnlockTip"
  // (ordered once by its cell), the flower shop's blocks "fsUnlockTip" (ordered by the depth
  // manager).
  void createBlockTip(int blockType, BlockInfo& block, int blockId);
  // The block's answer to a tap on its sign: its outline, then the unlock window when its level
  // is reached, else the level toast.
  void TapUnlockTip(int blockId);
  // The flower shop's first block: the lowest unlock level among the shop's block rows, the last
  // such row in table order; 55 without shop rows.
  static int GetFlowerShopDefaultBlockId();
  Grid TipCell(const BlockInfo& b) const;
  // Checks the level, the neighbours and every cost, then takes the cost; the block opens once
  // the cost is taken (after the player's answer when the last of a flower would go), and then
  // unlocked runs. False (why says it) when refused; true when the unlock is under way.
  bool UnlockBlock(int blockId, std::string* why = nullptr, std::function<void()> unlocked = {});
  // The outline of a block flashed by a tap: its rectangle and how often it flashed.
  struct BlockEdge {
    int blockId = 0;
    Grid start, end;
    int flashes = 0;
  } blockEdge;
  void ShowBlockEdge(bool isShow, int blockId);
  void InitBlockAutoUnlock();
  std::function<void(int blockId)> UnlockBlockCallback;
  // While set, a tap on the land goes to it instead (a run of floors places pieces by taps).
  std::function<void(const Grid& cell)> ClickBlockCallback;
  std::function<void(int blockId)> onTapLockedBlock;  // opens the unlock window
  std::function<void(bool open)> onToolbox;          // opens or closes the toolbox window
  // Called when the ring of a long press appears (true) and when it goes without the thing
  // being taken (false: released, cancelled): shows the ring in the toolbox window.
  std::function<void(bool show)> onPressRing;
  std::function<bool()> isToolboxOpen;
  // A tap on the land at a cell: a locked block opens its unlock flow, other land ends the
  // manipulation.
  void ClickBlock(const Grid& cell);

  // Text of the map.
  std::string Dump(std::optional<std::array<int, 4>> rect = std::nullopt);
  // Lines other rooms add to `map` for the rectangle x0, y0, x1, y1 (walking shoppers).
  static inline std::function<std::string(int, int, int, int)> dumpExtra;
  // Asked first on a short tap at a cell: figures walking the map that are not map things (the
  // shoppers) take it when one stands there; true when taken.
  static inline std::function<bool(const Grid&)> walkerTap;
  // Asked on a short tap after the bubbles, before the things' outlines and cells, with the tap's
  // screen point and map point (world x, y): figures walking the map that are not map things take
  // it where they are drawn (or their own bubble is), also over a building's cells; true when taken.
  static inline std::function<bool(engine::Vec2 screen, engine::Vec2 world)> walkerDrawnTap;
  // Told after the selected thing was turned: its start cell, layer and new orientation.
  static inline std::function<void(const Grid&, int, int)> thingTurned;
  std::string CellLine(int x, int y);
  // Developer flags on the flower shop's cells: shown only while bShowFlag is set, one marker
  // per given cell ("flag0", "flag1", ... under the map controller, kept for reuse).
  bool bShowFlag = false;
  void RefreshFlag(const std::vector<Grid>& cells);
  std::vector<engine::Ref<engine::Object>> lstFlags;
  char CellChar(int x, int y, const std::map<const ThingOnMap*, char>& letters);
  std::vector<std::string> log;  // refusals and notes, also in the engine log

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "MapCtrller"; }

 private:
  static inline unsigned long thingsVersion_ = 1;
  // Gives a thing standing at grid its depth: ordered by the depth manager (sortDepth: sorted at
  // once) when it uses it, else at the cell's plain depth.
  void PlaceInDepth(ThingCtrller* thing, const Grid& grid, bool sortDepth = true);
  // Tells UnlockBlockCallback; a frame later every placed thing looks at its availability again.
  void BlockUnlocked(int blockId);
  // Every placed thing's availability at a level.
  void ApplyAvailable(int level);
  Delegate<const UserLevelChangedData&> levelListener_;
  void IndexCells();
  // Cell key -> the entries covering the cell, in the order of All (the flower shop's own entry
  // left out); entries too large to index cell by cell are looked at one by one.
  std::unordered_map<std::uint64_t, std::vector<ThingOnMap*>> cellIndex_;
  std::vector<ThingOnMap*> unindexed_, cellScratch_;
  unsigned long indexedThings_ = 0, cellIndexBuilds_ = 0;
  struct PendingPut {
    int generation;
    PutItem item;
    bool sortDepth;
    std::function<void(engine::Object*)> done;
    std::shared_ptr<ThingOnMap> entry;  // registered at the put, filled when the object comes
    std::size_t slot;                   // where the entry was in its kind's list at the put
  };
  std::vector<PendingPut> pending_;
  // Whether entry is in the registry; its kind's list at slot (or below it) is looked at first.
  bool Listed(const std::shared_ptr<ThingOnMap>& entry, int type, std::size_t slot) const;
  // The registry's entries still waiting for their object, by kind, cells and layer (the last
  // such entry of the list wins), made again when the registry's version moved: a put looks
  // for one there instead of scanning its kind's list.
  struct CellsKey {
    int type, sx, sy, ex, ey, layer;
    bool operator==(const CellsKey&) const = default;
  };
  struct CellsKeyHash {
    std::size_t operator()(const CellsKey& k) const {
      std::size_t h = 0;
      for (int v : {k.type, k.sx, k.sy, k.ex, k.ey, k.layer})
        h ^= static_cast<std::size_t>(static_cast<unsigned>(v)) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
      return h;
    }
  };
  struct Waiting {
    std::shared_ptr<ThingOnMap> entry;
    std::size_t slot;  // its place in its kind's list when noted (it stays there or moves below)
  };
  FlatMap<CellsKey, Waiting, CellsKeyHash> waiting_;
  unsigned long waitingVersion_ = 0;
  std::shared_ptr<ThingOnMap> WaitingEntry(const CellsKey& key, std::size_t& slot);
  // Takes out a put's entry that no object filled.
  void DropPendingEntry(const std::shared_ptr<ThingOnMap>& entry);
  // The camera's components, found once by name (the camera lives as long as the map root).
  mutable engine::Ref<engine::world::MapCamera> camera_;
  mutable engine::Ref<engine::world::TouchCamera> touch_;
  std::vector<PendingPut> staged_;  // held back until in view (staged mode)
  std::optional<engine::Vec3> stagedCamera_;
  bool InViewRange(const PutItem& item) const;
  void CheckStaged();
  float nextMovingPass_ = 0;  // game time of the next moving depth pass (every 0.2 s)
  std::map<std::string, std::vector<engine::Ref<engine::Object>>> pool_;
  std::map<std::string, engine::assets::Result<engine::assets::TemplatePtr>> templates_;
  engine::assets::Result<engine::assets::TemplatePtr> LoadTemplate(const std::string& path);
  engine::Object* layerRoot(int layer);
  engine::Object* Deliver(PendingPut& p);
  // Gives a delivered object its controller, record, sprite, turn, state and place on the map.
  ThingCtrller* Bind(engine::Object& o, const PutItem& item);
  struct PendingSwap {
    engine::Ref<ThingCtrller> thing;
    std::function<void(ThingCtrller*)> done;
  };
  std::vector<PendingSwap> swaps_;
  void RunSwaps();
  // The thing's own template "Thing/<res>" when its name is safe and it loads; null otherwise.
  const engine::assets::Template* OwnTemplate(const std::string& res);
  // The thing's own template "Thing/<resName>", else the generic one of its kind; null when neither loads.
  engine::Object* Instantiate(const PutItem& item, engine::Object* parent);
  engine::Routine BuildTown(int gen, std::function<void()> done);
  void AddFakeBuildings();
  void Note(const std::string& text);

  // Fingers.
  void OnFingerDown(engine::Vec2 screen);
  void OnFingerUp(engine::Vec2 screen);
  bool MayMove() const;
  void DragStep();
  void BeginDrag(ThingCtrller* thing);
  void Drop();
  bool fingerDown_ = false, cameraMoved_ = false, dragging_ = false;
  bool pressMoved_ = false;  // the finger left the pressed thing's drag threshold
  bool ringShown_ = false;  // onPressRing(true) was called and not yet answered
  float downTime_ = 0;
  engine::Vec2 downScreen_;
  Grid downCell_, grabOffset_, ghostStart_, originStart_;
  bool ghostFits_ = true;
  int beginOrient_ = 0;  // orientation before the first turn of this selection; 0 none
  engine::Ref<ThingCtrller> pressed_, selected_;
  OutlineTap outline_;  // the clickable outline under the finger
};

// What the own town holds of an item or a currency (coins, diamonds from the profile).
int HeldCount(int itemDefId);

// Tutorial messages the map sends (recorded for the tutorial and for tests).
struct GuideLog {
  static std::vector<std::string>& Events();
  // Logged and broadcast on the event bus (the tutorial binds the names its step waits for).
  static void Send(const std::string& message, const Values& args = {});
};

// Effects the map played (placement dust and the like), for `map` and tests.
struct MapEffectLog {
  static std::vector<std::string>& Entries();
};
