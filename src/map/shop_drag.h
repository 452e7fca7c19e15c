// A list entry dragged out of a window onto the town: while the finger is over the list a copy
// of the entry's icon follows it; once the copy has left the list a ghost of the thing (its
// sprite or skeleton with a tile under each footprint cell) stands on the cell under the
// finger, tinted by whether the thing fits there, and the camera scrolls when the finger nears
// the screen edge. On release the last snapped cell is handed to the window's drop handler.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/map/put_item.h"

class MapCtrller;

// The ghost on the map (a component of the "Thing/ShopThingItem" template, under the map root).
class GameDragDropThing : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Thing/ShopThingItem.prefab";
  static constexpr const char* kTileTemplate = "Thing/ThingBottomMask.prefab";
  // Which view names draw: a skeleton of that name, a packed sprite of that name. Without a
  // skeleton source nothing is a skeleton; without a sprite source every name draws (the
  // placeholder art draws any name).
  static std::function<bool(const std::string&)> hasSkeleton;
  static std::function<bool(const std::string&)> hasSprite;

  int m_Depth = 1000;
  int itemDefId = 0;
  int orient = 3;
  std::string view;       // the sprite or skeleton shown
  bool skeleton = false;  // shown as a skeleton (never flipped)
  bool flipped = false;
  bool fits = true;
  // How a cell is judged (null: FitsAt, the shop's placement).
  std::function<bool(int itemDefId, const Grid& cell, int orient)> fitCheck;
  std::optional<Grid> cell;  // the cell it stands on
  std::vector<engine::Ref<engine::Object>> m_ListBottomMask;

  // Shows the item: false when there is neither a skeleton nor a sprite for it.
  bool UpdateThing(int defId, int orient);
  // One active tile per footprint cell ("areas" as stored), surplus tiles deactivated.
  void UpdateBottomMask();
  void UpdatePosition(const Grid& g);
  // Against a right-hand wall the sprite turns and the record becomes East, else West.
  void FlipThing(bool flip);
  int activeTiles() const;
  std::string Describe() const override;
  std::string_view TypeName() const override { return "GameDragDropThing"; }
};

// The one live drag out of a window (one at a time, as the fingers allow).
class ShopDrag {
 public:
  enum class Stage { None, InList, OnMap };
  // The drop: the window decides what is placed (the text says why not, "" when placed).
  using DropHandler = std::function<std::string(int itemDefId, const Grid& cell, int orient)>;
  // The flip hook against the flower shop's walls: nullopt where the map has no walls.
  static std::function<std::optional<bool>(int itemDefId, const Grid& cell)> wallFlip;
  // A window's own drop for its entries (null: the shop's placement).
  static std::function<DropHandler(engine::Object& entry)> dropFor;

  static ShopDrag& Live();
  // A touch-down on the map ends the live drag on its next frame, as a release over nothing.
  static void StopDraging();

  Stage stage = Stage::None;
  int itemDefId = 0;
  int orient = 3;
  std::optional<Grid> grid2Drop;
  engine::Vec2 finger{};
  bool edgeScrolled = false;  // the camera moved at the edge on the last frame
  std::string lastDrop;       // what the last release reported

  // Starts a drag of the entry object (the copy goes under the drag layer); false when the
  // entry drags nothing.
  bool Begin(engine::Object* entry, engine::Vec2 screen, DropHandler onDrop);
  void Move(engine::Vec2 screen);
  // The per-frame step: a stopped drag releases itself, the camera follows the edge, the ghost
  // snaps.
  void Frame(MapCtrller& map);
  // Lifts the finger: the drop is reported only once the copy has left the list. The text is
  // the handler's answer, or why nothing was dropped.
  std::string Release();
  bool live() const { return stage != Stage::None; }
  GameDragDropThing* ghost() const { return ghost_.get(); }
  engine::Object* copy() const { return copy_.get(); }
  // "drag none" or the stage with the ghost's cell and fit, for the map's header.
  std::string HeaderText() const;
  // The list's screen rectangle, when the entry sits in one: (min x, min y, max x, max y).
  std::optional<std::array<float, 4>> listRect;
  std::array<float, 2> copyHalf{40, 40};

 private:
  bool IsOutOfContainer() const;
  void EnterMap(MapCtrller& map);
  // The camera to the middle cell of the flower shop (nothing without one on the map).
  static void FocusOnFlowerShop(MapCtrller& map);
  void Snap(MapCtrller& map);
  void End();
  bool stopped_ = false;
  DropHandler onDrop_;
  std::function<void()> onDragOut_;
  std::function<bool(int itemDefId, const Grid& cell, int orient)> fitsAt_;
  bool focusOnFlowerShop_ = false;
  std::vector<Grid> operationalGrids_;
  engine::Ref<engine::Object> copy_;
  engine::Ref<GameDragDropThing> ghost_;
};

// Moves the camera towards a finger that is within the edge margin of the screen; true when it
// moved.
bool CheckMoveCameraAtEdge(MapCtrller& map, engine::Vec2 finger);
// Whether a definition fits at a start cell in an orientation, as the drop will check it.
bool FitsAt(int itemDefId, const Grid& at, int orient);
void InstallShopDrag();
