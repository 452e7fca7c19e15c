// The map's windows: the manipulation toolbox over a selected thing ("ManipulateUI") and the
// land unlock window ("LevelUnlockUI"); the shop's cells drag items out (GameDragDropItem).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "src/core/grid.h"
#include "src/ui/window/ui_base_panel.h"

// Views of the toolbox window: the ring of a long press, the buttons over a selected thing (the
// default), the purchase confirmation with its cost and owned/limit counter, and nothing.
enum class ManipulateType : int { PressTime = 0, ToolBox = 1, BuyItem = 2, HideUI = 3 };

class ManipulateUI : public UIBasePanel {
 public:
  static constexpr const char* kRotatePath = "ToolBoxBkgnd/RotateBtn";
  static constexpr const char* kRecyclePath = "ToolBoxBkgnd/RecycleBtn";
  static constexpr const char* kOkPath = "ToolBoxBkgnd/OkBtn";
  static constexpr const char* kBuyPath = "BuyBkgnd";
  // The ring object (placed above the finger) and its filled sprite.
  static constexpr const char* kRingPath = "PressRing";
  static constexpr const char* kRingCoverPath = "PressRing/ProgressCover";
  ManipulateType viewType = ManipulateType::ToolBox;
  // The ring's offset above the finger, in UI pixels.
  engine::Vec3 m_ArrayOffsetPos{0, 160, 0};
  std::function<void()> yesCallback, noCallback;
  bool isContinually = false, isSelfClose = false;
  // In UI pixels: the gap between the toolbox and the thing, and the main screen's top bar and
  // bottom buttons the toolbox keeps clear of.
  static constexpr float kToolBoxGap = 20, kTopBar = 125, kBottomButtons = 110;
  void InitPanel() override;
  // No arguments: the toolbox. [0, the pressed thing, can move, can rotate, can store]: the ring
  // of its long press, filled as the map's press goes on. [2, cost (EntityData), confirm,
  // cancel, continuous flag]: the purchase view; [3]: nothing shown.
  void OnOpen(const Values& param) override;
  // The ring view: its fill follows the map's press, its place the finger. The toolbox follows
  // the thing it serves (PlaceToolBox).
  void Update() override;
  // The toolbox just above the top of the thing's picture, or just below its foot when the
  // main screen's top bar leaves no room above; kept between the top bar and the bottom buttons.
  // It stays off the thing, which the player is moving.
  void PlaceToolBox();
  // Empties and hides the ring; with close also closes the window.
  void StopEntering(bool close);
  // The owned/limit counter: white below the limit, red at or above it.
  void UpdateBuyCountLimit(int current, int limit);
  // The purchase view's buttons: each runs its callback once and closes the window.
  void HandleYes();
  void HandleNo();
  // Closing ends the manipulation (and sends its pending turn).
  void onClose() override;
  std::string_view TypeName() const override { return "ManipulateUI"; }
};

// The unlock of one land block: up to three materials with stock and need, a buy button for each
// shortfall, and the unlock button (normal only at level with every row covered).
class LevelUnlockUI : public UIBasePanel {
 public:
  static constexpr const char* kUnlockPath = "Bkgnd/UnlockBtn";
  static constexpr const char* kClosePath = "Bkgnd/CloseBtn";
  int blockId = 0;
  bool isPrepared = false;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Refresh();
  void UnlockClick();
  void BuyClick(int row);
  std::string_view TypeName() const override { return "LevelUnlockUI"; }
};

// The diamonds of an unlock shortfall as the server prices it: coins at the game table's coins
// per diamond, items at count x their quick-buy price in double precision, both rounded up; 0
// when the shortfall is not for sale.
int ShortfallPrice(int def, int missing);
// The stock text of an unlock row: a coin need above 9999 alone, else stock "/" need.
std::string UnlockStockText(int def, int have, int need);

// A shop cell: the item it drags out onto the map. The shop may refuse the drag at its start,
// hear when it leaves the list, and take the release itself.
// With a pointer: a press held kHoldToDrag seconds and then moved starts the drag whichever way
// it moves; a quicker press starts it only when it moves across the list's scroll direction
// (along it, the list scrolls). The finger then drags a handle of the live drag (ShopDrag), so
// the drag goes on when the entry's window hides, and the release drops it.
class GameDragDropItem : public engine::Component {
 public:
  static constexpr float kHoldToDrag = 0.3f;
  GameDragDropItem();
  int itemDefId = 0;
  std::function<bool()> onDragStart;
  std::function<void()> onDragOut;
  std::function<std::string(int itemDefId, const Grid& cell, int orient)> onRelease;
  // How the ghost judges a cell, as the release will; null: as the shop's placement (FitsAt).
  std::function<bool(int itemDefId, const Grid& cell, int orient)> fitsAt;
  // While not empty the drag snaps only to these cells (the nearest one to the finger).
  std::vector<Grid> operationalGrids;
  // The camera glides to the middle of the flower shop when the drag leaves the list (the
  // flower stands of the building shop).
  bool FocusOnFlowerShop = false;
  void PushOperationalGrids(std::vector<Grid> grids) { operationalGrids = std::move(grids); }
  std::string_view TypeName() const override { return "GameDragDropItem"; }
  std::string Describe() const override { return "drags " + std::to_string(itemDefId); }
  // The tutorial's back-track trigger on the item reports once no drag of its kind is left.
  void OnDisable() override;

 private:
  void OnPress(bool down);
  void OnDragStart();
  float pressedAt_ = 0;
};


// Registers the windows' components and the map's hooks that open them.
void InstallMapWindows();
// The shop's drop handler: places (or buys and places) the item at the cell; "" when placed,
// else the reason (an unfit cell is toasted "common_hint_cannotPlace").
std::string PlaceFromShop(int itemDefId, const Grid& cell, int orient);
