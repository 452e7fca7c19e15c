// The farming windows: the plant pop-up over a field, crop or tree ("PlantUI": the seed menu,
// the growth display with the chained speed-up, the scissors), the tree pop-up over a dead
// tree ("TreeUI": call for help, axe, watering can), the new-flower notice
// ("TheNewFlowerPanel") and the thanks letter of a revived tree ("ThanksLetter").
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/drag_drop.h"
#include "src/core/messenger.h"
#include "src/farm/tree_model.h"
#include "src/core/grid.h"
#include "src/ui/window/ui_base_panel.h"

class BuildableObject;
class PlantInfo;
class TreeInfo;
class LandCtrller;
class FlowerCtrller;
class ThingCtrller;
class TreeCtrller;

// Opens the plant window for an empty field (no crop), a crop or a growing or ripe tree; with
// place the shown part stands on the thing and the camera follows (else it keeps its place).
void OpenPlantUI(int landType, BuildableObject* target, ThingCtrller* ctrl, bool place = true);
void OpenTreeUI(TreeInfo* tree, TreeCtrller* ctrl);

// What the farming windows were asked to show, latest last (for the console and tests).
struct FarmWindowLog {
  static std::vector<std::string>& Entries();
};

// The seeds the seed menu offers for a field type, in table order: (seed id, owned count).
std::vector<std::pair<int, int>> SeedsFor(int landType);
// The seed menu's pages: icons per page from the clip width and the cell width (at least one).
int SeedsPerPage(float clipWidth, float cellWidth);

// One seed icon of the seed menu.
struct SeedIcon {
  int seedId = 0, cropType = 0, color = 0, unlockLv = 0, count = 0;
  bool collected = true;
  // Below its unlock level, or a collectible the collection has not registered yet.
  bool Locked(int level) const { return level < unlockLv || !collected; }
};

// The seed menu's tabs and pages: tab 0 lists every crop, then one tab per crop colour, the
// smallest colour first; each tab in order collected first, then by unlock level (ties keep the
// table's order). A page shows the crops of the tapped field's type, and of all the locked crops
// of the tab only the first, the next one to earn, when it is of that type.
class SeedMenu {
 public:
  enum class Move { Stationary = 0, ToRight = -1, ToLeft = 1 };
  std::vector<int> tabKeys;  // -1 for every crop, else the colour
  std::vector<std::vector<SeedIcon>> tabs;
  int landType = 0, tab = 0, page = 0, perPage = 1, level = 0;

  // Builds the tabs from the crop table with the held counts, levels and collections now.
  void Build(int playerLevel);
  // Shows the menu for a field type: another type starts again at tab 0, page 1.
  void Init(int fieldType);
  void SelectTab(int index);
  void Scroll(Move m);
  // The icons of the selected tab for the field type, page by page.
  std::vector<std::vector<SeedIcon>> Pages() const;
  std::vector<SeedIcon> Shown() const;
  std::string PageText() const;
  bool LeftShown() const;
  bool RightShown() const;
  // Brings a seed into view on tab 0; false when it is on none of its pages.
  bool Locating(int seedId);
};

// A drag item of the farming windows whose dragged copy goes with the drag.
class FarmDragItem : public engine::ui::DragDropItem {
 protected:
  // Where the finger is now: the average touch, else the last event's point.
  static engine::Vec2 FingerAt();
  void OnDragDropRelease(engine::Object* surface) override;
  void OnClone(engine::Object* original) override;
  // Without a drag root the copy rides on the window the original sits in.
  void RideOnWindowWithoutRoot(engine::Object& original);
  bool isClone_ = false;
};

// The scissors of the plant window: dragged out over the map (a copy follows the finger), each
// step harvests the ripe crop or tree under the finger, one after another in the order the
// finger reaches them. A level-up window ends the drag through the stop-drag event.
class ScissorUIItem : public FarmDragItem {
 public:
  static inline const std::string StopDragEvent = "scissoruiitemevent_stopdrag";
  std::function<void()> onStartDrag;
  std::function<void(ScissorUIItem*)> onStopDrag;
  int cuts = 0;           // cutting animations played
  std::string lastStep;   // what the last step did ("" harvested, else why not)
  // One step at a screen point: the thing under it is harvested when ripe.
  std::string StepAt(engine::Vec2 screen);
  void PlayAnimation();
  // The copy the finger drags now; null when no scissors are dragged.
  static ScissorUIItem* Dragged();
  void OnDisable() override;
  std::string Describe() const override { return "scissors, " + std::to_string(cuts) + " cuts"; }
  std::string_view TypeName() const override { return "ScissorUIItem"; }

 protected:
  void OnDragDropStart() override;
  void OnDragDropMove(engine::Vec2 delta) override;
  void OnDragDropEnd() override;
  void OnClone(engine::Object* original) override;
  std::unique_ptr<engine::ui::DragDropItem> MakeClone() const override;

 private:
  Delegate<const std::string&, const Values&> stopListener_;
  bool listening_ = false;
};

// A seed icon dragged out of the seed menu over the map (a copy follows the finger): each
// suitable empty field the finger passes over is sown while the seeds held at the start last.
// With none held the first suitable field offers one for diamonds and the drag ends.
class SeedDragItem : public FarmDragItem {
 public:
  int seedId = 0;
  int countAvailable = 0;  // seeds this drag may still sow
  bool isQuickBuy = false;
  int sown = 0;
  bool leftMenu = false;
  // One step at a screen point: the field under it is sown when it may be.
  void StepAt(engine::Vec2 screen);
  void StepAtCell(const Grid& cell);
  static SeedDragItem* Dragged();
  std::string_view TypeName() const override { return "SeedDragItem"; }

 protected:
  void OnDragDropStart() override;
  void OnDragDropMove(engine::Vec2 delta) override;
  void OnDragDropEnd() override;
  void OnClone(engine::Object* original) override;
  std::unique_ptr<engine::ui::DragDropItem> MakeClone() const override;
};

class PlantUI : public UIBasePanel {
 public:
  enum class View { None, Menu, Progress, Scissors };
  View view = View::None;
  // The part last announced to the tutorial: 1 scissors, 2 seed menu, 3 progress; 0 before any.
  int UIType = 0;
  engine::Vec2 lastShift;  // the screen shift of the last placement
  int landType = 0;
  Grid cell;  // the start cell of the field or tree the window shows
  bool isTree = false;
  void InitPanel() override;
  // [land type, target or null, status, on-switch action or null, map controller]
  void OnOpen(const Values& param) override;
  void Update() override;
  void onClose() override;
  std::string Describe() const override;
  std::string_view TypeName() const override { return "PlantUI"; }
  void SowClick(int seedId);
  void QuickClick();
  void ScissorClick();
  void TabClick(int index);
  // The scissors held: their background and arrow hide and they pulse; let go, all returns.
  void ScissorsPress(bool pressed);
  void OnApplicationFocus(bool focused) override;
  void PageClick(SeedMenu::Move m);
  // The tip of a held seed icon: name, description and growth time, or what unlocks it.
  void SeedPress(int seedId, bool pressed);
  // A jump link's seed: the menu shows it on its tab and page and pulses its icon.
  void Locating(int itemID) override;
  SeedMenu menu;
  int pulsing = 0;  // the seed whose icon pulses, 0 when none
  // The seed menu shown again after a drag that sowed nothing.
  void MenuBack() { Show(View::Menu); }

 private:
  void ShowMenuPage();
  void Show(View v);
  void FillMenu();
  void FillProgress();
  BuildableObject* Target() const;
  float tick_ = 0;
};

// A tool of the tree window (axe, call for help, watering can): dragged out onto a tree on the
// map (a copy follows the finger), it acts on each tree passed over whose stage is the tool's;
// a second finger ends the drag.
class TreeDragUIItem : public FarmDragItem {
 public:
  std::function<void(TreeInfo*)> OnHoverTree;
  std::function<bool(TreeInfo*)> CanHover;
  std::function<void()> OnStart, OnEnd;
  TreeStatus Filter = TreeStatus::DieAway;
  bool isDrag = false;  // true on the dragged copy
  int actions = 0;      // hover actions run
  // One step at a screen point: the tree there is highlighted and, at the tool's stage, acted on.
  void StepAt(engine::Vec2 screen);
  void Update() override;
  static TreeDragUIItem* Dragged();
  std::string_view TypeName() const override { return "TreeDragUIItem"; }

 protected:
  void OnDragDropStart() override;
  void OnDragDropMove(engine::Vec2 delta) override;
  void OnDragDropEnd() override;
  void OnClone(engine::Object* original) override;
  std::unique_ptr<engine::ui::DragDropItem> MakeClone() const override;
};

// The growth view of the tree window: the tree's name, the time left and its price, counting
// down each second; when the growth ends the window opens again on the tree's new state.
class TreeProgressCtrller : public engine::Component {
 public:
  Grid cell;
  void Set(TreeInfo* tree);
  void Update() override;
  std::string_view TypeName() const override { return "TreeProgressCtrller"; }

 private:
  void onTimer();
  bool running_ = false;
  float tick_ = 0;
};

class TreeUI : public UIBasePanel {
 public:
  Grid cell;
  std::string shown;  // the group shown: "AxeRoot", "SeekHelpAndAxeRoot", "KettleRoot", "Progress" or ""
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void Update() override;
  std::string Describe() const override { return "TreeUI " + (shown.empty() ? std::string("nothing") : shown); }
  std::string_view TypeName() const override { return "TreeUI"; }
  void Tool(const std::string& tool);
  // The watering can's check: an open call for help, and the day's waterings below the limit
  // (else the limit toast, at most every half second).
  bool CanKettle(TreeInfo* tree);
  // Shows the group for the tree at cell (nothing without one).
  void Refresh();

 private:
  void BindTool(const std::string& path, const std::string& tool);
  double nextShowMsgTime_ = 0;
};

// The letter hanging over a tree a friend revived (the child "ThanksLetter" of the tree's map
// object): the friend's icon, level and name; a tap thanks the friend once.
class ThanksLetter : public engine::Component {
 public:
  Grid cell;
  std::string nameText;  // the friend's name as typed (shown raw, never as markup)
  int nameSize = 0;
  int iconId = 0, level = 0;
  // Binds the letter to a tree and lays it out.
  void SetInfo(TreeInfo* tree);
  // The tap: thanks the reviver (once) and hides the letter. "" when sent, else why not.
  std::string OnMouseUp();
  std::string Describe() const override;
  std::string_view TypeName() const override { return "ThanksLetter"; }
  // The font size that fits a name of that length, shrinking from the full size down to a
  // minimum and stopping there.
  static int NameFontSize(std::size_t chars);
};

// The flowers the player's new level unlocked, one row each up to the template's rows.
class TheNewFlowerPanel : public UIBasePanel {
 public:
  static constexpr int kRows = 3;
  std::vector<int> shown;  // the flowers listed in this opening
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  std::string_view TypeName() const override { return "TheNewFlowerPanel"; }
  // The flowers (main type 40) whose unlock level is that level, in table order.
  static std::vector<int> NewFlowersAt(int level);
  // The handbook's new-flower list: told each flower the panel lists. The handbook room fills
  // it; without a handbook nothing is marked.
  static std::function<void(int itemDefId)>& AddFlowerToNewFlowerList();
};

void InstallFarmWindows();
