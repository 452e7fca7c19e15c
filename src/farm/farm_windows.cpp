/*
 * Drives the farm's windows and the tools dragged out of them. A tap on a field, crop or tree
 * opens a window for its cell; the window keeps the cell and looks the plant or tree up again when
 * it needs it, so one that has gone is noticed. Clicks and drags both end in the Farm actions,
 * which answer with an empty string when done or with the text id of a refusal. A drag moves a
 * copy of the icon, which acts on the cell under the finger and at its end usually closes the
 * window.
 */
#include "src/farm/farm_windows.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/format.h"
#include "engine/core/semantics.h"
#include "engine/core/time.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/assets/component_registry.h"
#include "src/core/guide_hooks.h"
#include "src/config/config_manager.h"
#include "src/config/rizora_ziz.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/data/data_hooks.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/camera.h"
#include "engine/ui/sprite.h"
#include "src/ui/widgets/widget_data.h"
#include "engine/ui/tweens.h"
#include "src/core/time_string_format.h"
#include "src/core/messenger.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/data/entity.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/data/feature_proxy.h"
#include "src/data/item_ids.h"
#include "engine/core/notice.h"
#include "src/buildings/buy_material.h"
#include "src/farm/farm_actions.h"
#include "src/farm/popup_placement.h"
#include "engine/world/camera_focus.h"
#include "src/ui/widgets/widget_data.h"
#include "src/map/map_focus.h"
#include "src/map/map_feedback.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"

using namespace Bellmeadow::Config;

namespace {
// World height kept free between a field's picture top and the seed menu or a crop's scissors:
// two cells' height, which clears the fields beside and behind it.
constexpr float kSeedMenuClearance = 4 * MapConst::HalfHeight;
std::string Text(const std::string& id) { return UIText::GetTextByConfigId(id); }
// An item without a definition still gets a name id built from its number: 123 gives
// item_123_name.
std::string NameOf(int itemDefId) {
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(itemDefId);
  return Text(info && info->itemDef ? info->itemDef->name : "item_" + std::to_string(itemDefId) + "_name");
}
// The answer of an action for the player: nothing when done, else a toast of its text.
void Tell(const std::string& why) {
  // The toast is given the id, not the text looked up here; the lookup only holds the toast back
  // when the id has no text of its own, that is when it comes back empty or as the id itself.
  if (why.empty()) return;
  const std::string text = Text(why);
  if (!text.empty() && text != why) MapFeedback::Toast(why);
}
// any_cast matches the exact type only: a TreeInfo* put into the values is not found when asked
// for as a BuildableObject*, though it is one. Whoever fills the values must store the pointer as
// the type read here. A missing index or another type gives null.
template <class T>
T* Arg(const Values& v, std::size_t i) {
  if (i >= v.size()) return nullptr;
  if (T* const* p = std::any_cast<T*>(&v[i])) return *p;
  return nullptr;
}
}  // namespace

std::vector<std::string>& FarmWindowLog::Entries() {
  static std::vector<std::string> entries;
  return entries;
}

// Seeds the player has none of are listed too, with count 0, in the order of the table; without
// the table the list is empty.
std::vector<std::pair<int, int>> SeedsFor(int landType) {
  std::vector<std::pair<int, int>> out;
  auto rows = ConfigManager::Instance()->FindTable<Bm_plant_cropConfig>();
  if (!rows) return out;
  for (const auto& r : *rows)
    if (r.type == landType) out.emplace_back(r.seedId, ItemProxy::Instance().GetItemCount(r.seedId));
  return out;
}

// Only whole cells count: a clip 360 wide with cells of 120 gives 3, one 250 wide gives 2. The
// result is at least 1, also for a cell width of zero or less, so it can serve as a page size.
int SeedsPerPage(float clipWidth, float cellWidth) {
  if (cellWidth <= 0) return 1;
  return std::max(1, static_cast<int>(std::floor(clipWidth / cellWidth)));
}

// ---- SeedMenu ----
namespace {
// Until a hook is set, an item counts as collected, so no seed is held back for want of the
// collection data.
bool Collected(int itemDefId) {
  auto& hook = DataHooks::Get().isCollected;
  return hook ? hook(itemDefId) : true;
}
}  // namespace

// Rebuilds the tabs from the crop table and the current counts. Tab 0, with key -1, holds the
// crops of every colour, and one tab per colour follows. Field types stay mixed here; Pages
// filters them. The page is left as it is, so a refill keeps the player's place.
void SeedMenu::Build(int playerLevel) {
  level = playerLevel;
  tabKeys.clear();
  tabs.clear();
  std::vector<SeedIcon> all;
  if (auto rows = ConfigManager::Instance()->FindTable<Bm_plant_cropConfig>())
    for (const auto& r : *rows) {
      SeedIcon icon;
      icon.seedId = r.seedId;
      icon.cropType = r.type;
      icon.color = r.color;
      const ItemInfo* info = ItemProxy::Instance().GetItemInfo(r.seedId);
      // The unlock level and the collection mark come from the item's info, or from the definition
      // table when the proxy has no info or no definition for the seed. With neither, the icon
      // keeps its defaults.
      if (info && info->itemDef) {
        icon.unlockLv = info->itemDef->unlockLv;
        if (info->itemDef->isCollection) icon.collected = Collected(r.seedId);
      } else if (const auto* def = ConfigManager::Instance()->Find<Module_item_defConfig>(
                     [id = r.seedId](const Module_item_defConfig& d) { return d.itemDefId == id; })) {
        icon.unlockLv = def->unlockLv;
        if (def->isCollection) icon.collected = Collected(r.seedId);
      }
      icon.count = ItemProxy::Instance().GetItemCount(r.seedId);
      all.push_back(icon);
    }
  // Collected crops come first, then lower unlock levels; equal ones keep the table's order
  // because the sort is stable. Levels 5 and 2 collected and level 1 uncollected end up as 2, 5,
  // 1. Pages relies on this order when it picks the first locked crop.
  std::stable_sort(all.begin(), all.end(), [](const SeedIcon& a, const SeedIcon& b) {
    if (a.collected != b.collected) return a.collected;
    return a.unlockLv < b.unlockLv;
  });
  // Filled after the sort, so each colour's tab keeps the same order, while the map puts the
  // colours in ascending order of their key.
  std::map<int, std::vector<SeedIcon>> byColour;
  for (const SeedIcon& i : all) byColour[i.color].push_back(i);
  tabKeys.push_back(-1);
  tabs.push_back(all);
  for (auto& [colour, icons] : byColour) {
    tabKeys.push_back(colour);
    tabs.push_back(std::move(icons));
  }
  // The colours can be fewer than at the last build; a tab that no longer exists falls back to the
  // one for all crops.
  if (tab >= static_cast<int>(tabs.size())) tab = 0;
}

// A field of the same type reopens the menu at the tab and page left last; another type starts at
// the first page of the first tab, since the pages are cut from a list filtered by type.
void SeedMenu::Init(int fieldType) {
  if (fieldType != landType) {
    page = 0;
    tab = 0;
  }
  landType = fieldType;
}

// An index outside the tabs is ignored. Choosing the tab already open keeps its page, and only a
// real change goes back to page 0.
void SeedMenu::SelectTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabs.size())) return;
  if (index != tab) page = 0;
  tab = index;
}

// Cuts the open tab into pages of the field's type; the list is worked out afresh at each call and
// never stored. Seven crops at three a page give pages of 3, 3 and 1, and no crops give no pages
// at all.
std::vector<std::vector<SeedIcon>> SeedMenu::Pages() const {
  std::vector<std::vector<SeedIcon>> pages;
  if (tab < 0 || tab >= static_cast<int>(tabs.size())) return pages;
  std::vector<SeedIcon> list;
  bool lockedKept = false;
  for (const SeedIcon& i : tabs[static_cast<std::size_t>(tab)]) {
    // The lock test stands before the type test, so a locked crop of another field type uses up
    // the single locked place and is then dropped itself; the tab then shows no locked crop.
    if (i.Locked(level)) {
      if (lockedKept) continue;  // only the first locked crop of the tab, whatever its type
      lockedKept = true;
    }
    if (i.cropType == landType) list.push_back(i);
  }
  const std::size_t n = static_cast<std::size_t>(std::max(1, perPage));
  for (std::size_t k = 0; k < list.size(); k += n)
    pages.emplace_back(list.begin() + static_cast<long>(k), list.begin() + static_cast<long>(std::min(list.size(), k + n)));
  return pages;
}

// Stops at both ends: on the last of 3 pages, page 2, a move right changes nothing. With no pages
// the first check returns, and Stationary passes through without effect.
void SeedMenu::Scroll(Move m) {
  const int count = static_cast<int>(Pages().size());
  if (page < 0 || page >= count) return;
  if (m == Move::ToLeft && page - 1 >= 0) --page;
  if (m == Move::ToRight && page + 1 < count) ++page;
}

// A page outside the list gives an empty result, so a menu without crops shows no cells instead of
// reading past the end.
std::vector<SeedIcon> SeedMenu::Shown() const {
  auto pages = Pages();
  if (page < 0 || page >= static_cast<int>(pages.size())) return {};
  return pages[static_cast<std::size_t>(page)];
}

std::string SeedMenu::PageText() const { return std::to_string(page + 1) + "/" + std::to_string(Pages().size()); }
bool SeedMenu::LeftShown() const { return Pages().size() >= 2 && page > 0; }
bool SeedMenu::RightShown() const {
  const int count = static_cast<int>(Pages().size());
  return count >= 2 && page < count - 1;
}

// Searches the first tab, since it holds every colour, and turns to the page with the seed. False
// means the seed is on no page: it is of another field type, or it is locked and not the tab's
// first locked crop.
bool SeedMenu::Locating(int seedId) {
  SelectTab(0);
  auto pages = Pages();
  int target = 0;
  bool found = false;
  for (std::size_t p = 0; p < pages.size(); ++p)
    for (const SeedIcon& i : pages[p])
      if (i.seedId == seedId) target = static_cast<int>(p), found = true;
  while (page < target) Scroll(Move::ToRight);
  while (page > target) Scroll(Move::ToLeft);
  return found;
}

// The order of these values is what PlantUI::OnOpen reads by index: 0 the type, 1 the target, 3
// the controller, 4 whether to place the window. The pointers go in as the parameter types, base
// classes here, and are read back as exactly those.
void OpenPlantUI(int landType, BuildableObject* target, ThingCtrller* ctrl, bool place) {
  FarmWindowLog::Entries().push_back("PlantUI " + std::to_string(landType) + (target ? " target" : " empty"));
  UIModule::Instance().OpenWindow("PlantUI", {landType, target, 0, ctrl, place});
}

// The tree is stored as TreeInfo*, the type TreeUI::OnOpen asks for; a null tree leaves the window
// on the cell it had.
void OpenTreeUI(TreeInfo* tree, TreeCtrller* ctrl) {
  FarmWindowLog::Entries().push_back(std::string("TreeUI ") + (tree ? TreeStatusName(tree->GetStatus()) : "none"));
  UIModule::Instance().OpenWindow("TreeUI", {tree, ctrl});
}


// ---- PlantUI ----
void PlantUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Progress/QuickBtn"), [](PlantUI* w) { w->QuickClick(); });
  OnClick(this, object().Find("Scissors/Scissor"), [](PlantUI* w) { w->ScissorClick(); });
  // The window's scissors stay where they are and a copy is dragged, so the callbacks set here
  // must reach the copy; ScissorUIItem::MakeClone hands them on.
  if (engine::Object* scissors = object().Find("Scissors/Scissor")) {
    auto* item = scissors->GetComponent<ScissorUIItem>();
    if (!item) item = scissors->AddComponent<ScissorUIItem>();
    item->cloneOnDrag = true;
    // The callbacks hold a Ref and test it, because a drag or press may report after the window
    // has gone.
    engine::Ref<PlantUI> self(this);
    item->onStartDrag = [self] {
      if (!self) return;
      SetPathActive(&self->object(), "Scissors/Bkgnd", false);
      SetPathActive(&self->object(), "Scissors/Arrow", false);
      MapFeedback::Play(Sound::Sound_Plant_ChoseCut);
    };
    item->onStopDrag = [](ScissorUIItem*) { UIModule::Instance().CloseWindow("PlantUI"); };
    engine::ui::EventListener::Get(scissors)->onPress.Set([self](engine::Object*, bool down) {
      if (self) self->ScissorsPress(down);
    });
  }
  SetLabelText(&object(), "Menu/Title", Text("plant_menu_title"));
  SetLabelText(&object(), "Progress/QuickBtn/Label", Text("plant_speedup"));
  SetLabelText(&object(), "Scissors/Scissor/Label", Text("plant_harvest"));
}

// Looked up by cell at each use instead of keeping the pointer from OnOpen: a crop harvested or a
// tree cleared meanwhile then comes back as null.
BuildableObject* PlantUI::Target() const {
  if (isTree) return TreeProxy::Automatic().GetTree(cell);
  return PlantProxy::Automatic().GetPlant(cell);
}

// Takes the cell from the target, else from the controller; with neither, the cell of the last
// opening stays. The cell and isTree must be set before Show, which fills its view through
// Target() and so reads both.
void PlantUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen({});
  if (!param.empty())
    if (const int* t = std::any_cast<int>(&param[0])) landType = *t;
  BuildableObject* target = Arg<BuildableObject>(param, 1);
  ThingCtrller* ctrl = Arg<ThingCtrller>(param, 3);
  isTree = target && target->IsTree();
  if (target) cell = target->startGrid();
  else if (ctrl) cell = ctrl->Item.startGrid();
  bool place = true;
  if (param.size() > 4)
    if (const bool* b = std::any_cast<bool>(&param[4])) place = *b;
  // Every opening starts from the origin, so the shift made for the last field does not carry over
  // to this one.
  object().transform().SetLocalPosition({0, 0, 0});
  // An empty field offers the seeds, a growing thing its progress, a finished one the scissors. In
  // any other state a tree shows no part and a crop's field shows the seed menu.
  if (!target) Show(View::Menu);
  else if (target->Status() == BuildableObject::ObjectStatus::Running) Show(View::Progress);
  else if (target->Status() == BuildableObject::ObjectStatus::Completed) Show(View::Scissors);
  else Show(isTree ? View::None : View::Menu);
  if (isTree) Farm::Highlight(ctrl);
  // The seed menu and a crop's scissors stand above the thing; a tree's scissors over its picture;
  // the progress display keeps its place (the tap centred the camera on the thing).
  lastShift = {};
  if (view == View::Scissors && isTree)
    lastShift = AdjustUIPosition(object(), ctrl, {0, TreePictureTop(static_cast<TreeInfo*>(target)), 0});
  else if ((view == View::Menu || view == View::Scissors) && place)
    // The seed menu and a crop's scissors stand clear above the field, so the field and its
    // neighbours stay free for the seed's or the scissors' drag.
    lastShift = AdjustUIPosition(object(), ctrl, {0, PictureTop(ctrl) + kSeedMenuClearance, 0});
  // The tutorial hears which part opened.
  if (view == View::Scissors) UIType = 1, Messenger::Broadcast("UI.Scissor.Open");
  else if (view == View::Menu) UIType = 2, Messenger::Broadcast("UI.PlantMenu.Open");
  else if (view == View::Progress) UIType = 3, Messenger::Broadcast("UI.PlantProgress.Open");
}

void PlantUI::onClose() {
  // Indexed by the UIType that OnOpen set, so closing names the part announced at opening: 1 gives
  // UI.Scissor.Close after UI.Scissor.Open. Index 0 only fills the place before the first.
  static const char* const kViews[] = {"", "Scissor", "PlantMenu", "PlantProgress"};
  if (UIType >= 1 && UIType <= 3) Messenger::Broadcast(std::string("UI.") + kViews[UIType] + ".Close");
  UIBasePanel::onClose();
  // A copy still under the finger would outlive the window it came from, so the copies go with it,
  // as do the highlight and the seed tip.
  engine::ui::DragDropRoot::DestroyAllClones();
  Farm::Highlight(nullptr);
  SetPathActive(&object(), "Menu/Tip", false);
}

// Switches between the three parts and fills the one that opens; None leaves all three hidden. It
// is also called while the window is open, when a growing thing ripens or is sped up.
void PlantUI::Show(View v) {
  view = v;
  SetPathActive(&object(), "Menu", v == View::Menu);
  SetPathActive(&object(), "Progress", v == View::Progress);
  SetPathActive(&object(), "Scissors", v == View::Scissors);
  if (v == View::Menu) FillMenu();
  if (v == View::Progress) FillProgress();
  if (v == View::Scissors) {
    // Puts the scissors back to rest first: a press cut short can have left them pulsing and
    // without their background and arrow.
    ScissorsPress(false);
    BuildableObject* t = Target();
    SetLabelText(&object(), "Scissors/Name", t && t->itemInfo() ? NameOf(t->itemInfo()->itemDefId) : "");
  }
}

namespace {
// The seed menu's clip and cell widths: three icons a page.
constexpr float kMenuClipWidth = 360, kMenuCellWidth = 120;

// Finds the child or makes it. The position applies only to a new one, so a child that the
// template brings keeps its own place, and a second fill does not build a second copy.
engine::Object* Child(engine::Object* parent, const std::string& name, engine::Vec3 at = {}) {
  if (engine::Object* o = parent->Find(name)) return o;
  engine::Object* o = engine::Object::Create(name, parent);
  o->SetLayer(5);
  o->transform().SetLocalPosition(at);
  return o;
}
// The depth is set only on a label made here; one that exists already keeps its own.
engine::ui::Label* LabelChild(engine::Object* parent, const std::string& name, engine::Vec3 at = {}) {
  engine::Object* o = Child(parent, name, at);
  auto* l = o->GetComponent<engine::ui::Label>();
  if (l) return l;
  l = o->AddComponent<engine::ui::Label>();
  l->SetDepth(6);  // above the menu's background and its icons
  return l;
}
// A sprite of the menu, size w x h, drawn above the menu's background.
engine::ui::Sprite* SpriteChild(engine::Object* parent, const std::string& name, engine::Vec3 at = {}, int w = 72,
                                int h = 72, int depth = 3) {
  // Atlas, size and depth likewise apply only when the sprite is new; a later call with other
  // numbers returns the old sprite unchanged.
  engine::Object* o = Child(parent, name, at);
  auto* s = o->GetComponent<engine::ui::Sprite>();
  if (!s) {
    s = o->AddComponent<engine::ui::Sprite>();
    s->SetAtlas("Common");
    s->SetDimensions(w, h);
    s->SetDepth(depth);
  }
  return s;
}
// The tab's icon: the colour's own, or the favourites' for the all-crops tab.
std::string TabIcon(int key, bool highlighted) {
  // The tab for all crops has one icon for both states, so highlighted does not matter there. A
  // colour's icon ends in 1 when highlighted and 2 when not: colour 3 gives crop_color_31 and
  // crop_color_32.
  if (key < 0) {
    const std::string favourite = RizoraZiz::ConstString("Bm_plant_cropConfig_favorite");
    return favourite.empty() ? "icon_favorite" : favourite;
  }
  return "crop_color_" + std::to_string(key) + (highlighted ? "1" : "2");
}
}  // namespace

// Runs at opening and again after a refused sowing, so it must be repeatable: objects are reused
// and their clicks bound once. Build comes before Init, so that the tabs exist when Init resets
// the place for another field type, and both come before the page is drawn.
void PlantUI::FillMenu() {
  const auto& user = UserDataManager::Automatic().user;
  menu.perPage = SeedsPerPage(kMenuClipWidth, kMenuCellWidth);
  menu.Build(user ? user->level : 0);
  menu.Init(landType);
  engine::Object* root = object().Find("Menu");
  if (!root) return;
  engine::Object* tabs = Child(root, "Tabs", {0, 36, 0});
  for (std::size_t i = 0; i < menu.tabKeys.size(); ++i) {
    const std::string name = std::to_string(i);
    // Asked before Child, which creates the object; asked afterwards it would be false every time
    // and the tab would get no collider or click. Without the test each fill would bind the click
    // once more.
    const bool fresh = tabs->Find(name) == nullptr;
    engine::Object* t = Child(tabs, name, {static_cast<float>(-150 + 60 * static_cast<int>(i)), 0, 0});
    if (fresh) {
      t->AddComponent<engine::ui::BoxCollider>()->size = {56, 40, 0};
      const int index = static_cast<int>(i);
      OnClick(this, t, [index](PlantUI* w) { w->TabClick(index); });
    }
    SpriteChild(Child(t, "IconBkgnd"), "Icon", {}, 36, 36)->SetSpriteName(TabIcon(menu.tabKeys[i], false));
    SpriteChild(Child(t, "HighlightBkgnd"), "Highlight", {}, 36, 36)->SetSpriteName(TabIcon(menu.tabKeys[i], true));
    t->SetActive(true);
  }
  // Tabs left from a fill with more colours are hidden, not destroyed: with 4 keys the children 0
  // to 3 stay and one named 4 goes off. Children whose name is no number are left alone.
  for (const auto& c : tabs->children())
    if (std::int32_t n = 0; engine::TryParseInt(c->name(), n) && n >= static_cast<int>(menu.tabKeys.size())) c->SetActive(false);
  for (auto [name, move, x] : {std::tuple{"LeftBtn", SeedMenu::Move::ToLeft, -200.f}, std::tuple{"RightBtn", SeedMenu::Move::ToRight, 200.f}}) {
    const bool fresh = root->Find(name) == nullptr;
    engine::Object* b = Child(root, name, {x, -20, 0});
    if (fresh) {
      b->AddComponent<engine::ui::BoxCollider>()->size = {40, 80, 0};
      SpriteChild(b, "Arrow", {}, 36, 60)->SetSpriteName(move == SeedMenu::Move::ToLeft ? "arrow_left" : "arrow_right");
      // Copied out of the structured binding, which a lambda cannot capture before C++20.
      const SeedMenu::Move m = move;
      OnClick(this, b, [m](PlantUI* w) { w->PageClick(m); });
    }
  }
  LabelChild(root, "PageNum", {0, -70, 0})->SetFontSize(16);
  ShowMenuPage();
}

// Draws the menu's current page. Cells are kept by seed id and reused when their page comes round
// again, so what can change (place, count, lock, arrow) is set at each call, and what is fixed
// only when the cell is made.
void PlantUI::ShowMenuPage() {
  engine::Object* root = object().Find("Menu");
  engine::Object* grid = root ? root->Find("Grid") : nullptr;
  if (!grid) return;
  if (engine::Object* tabs = root->Find("Tabs"))
    for (std::size_t i = 0; i < menu.tabKeys.size(); ++i)
      if (engine::Object* t = tabs->Find(std::to_string(i))) {
        const bool on = static_cast<int>(i) == menu.tab;
        SetPathActive(t, "IconBkgnd", !on);
        SetPathActive(t, "HighlightBkgnd", on);
      }
  // Hidden first, because the cells of the page shown before are still children of the grid; the
  // loop below switches on the ones it needs.
  for (const auto& c : grid->children()) c->SetActive(false);
  int n = 0;
  for (const SeedIcon& icon : menu.Shown()) {
    const std::string name = "Seed_" + std::to_string(icon.seedId);
    const bool fresh = grid->Find(name) == nullptr;
    engine::Object* cellObj = Child(grid, name);
    if (fresh) {
      cellObj->AddComponent<engine::ui::BoxCollider>()->size = {100, 100, 0};
      engine::ui::Sprite* seedIcon = SpriteChild(cellObj, "Icon", {0, 0, 0}, 56, 56);
      // SpriteChild has set the Common atlas on a new sprite; item icons lie in another one, so it
      // is replaced before the sprite is named.
      seedIcon->SetAtlas(WidgetData::Get().IconAtlas());
      seedIcon->SetSpriteName(ID::IIcon(icon.seedId));
      LabelChild(cellObj, "Name", {0, -40, 0})->SetFontSize(16);
      // The count beside the icon's right edge and the drag arrow beside its left one, clear of
      // the tab row above the cells and of the caption drawn on the icon.
      LabelChild(cellObj, "Count", {38, 0, 0})->SetFontSize(16);
      SpriteChild(cellObj, "Lock", {}, 32, 40, 4)->SetSpriteName("lock");
      SpriteChild(cellObj, "Arrow", {-40, 0, 0}, 20, 20, 4)->SetSpriteName("seed_arrow");
      const int id = icon.seedId;
      OnClick(this, cellObj, [id](PlantUI* w) { w->SowClick(id); });
      auto* drag = cellObj->AddComponent<SeedDragItem>();
      drag->seedId = id;
      drag->cloneOnDrag = true;
      engine::Ref<PlantUI> self(this);
      engine::ui::EventListener::Get(cellObj)->onPress.Set([self, id](engine::Object*, bool down) {
        if (self) self->SeedPress(id, down);
      });
    }
    const bool locked = icon.Locked(menu.level);
    cellObj->SetActive(true);
    // Three cells centred on the grid: n of 0, 1 and 2 gives x of -120, 0 and 120.
    cellObj->transform().SetLocalPosition({-kMenuCellWidth + kMenuCellWidth * static_cast<float>(n), 0, 0});
    SetLabelText(cellObj, "Name", NameOf(icon.seedId));
    SetLabelText(cellObj, "Count", std::to_string(icon.count));
    SetPathActive(cellObj, "Count", !locked);
    SetPathActive(cellObj, "Lock", locked);
    // The arrow appears only when there is a seed to drag. A seed with count 0 can still be
    // dragged, though: the next line holds back only locked ones, and an empty count leads to the
    // offer to buy one.
    SetPathActive(cellObj, "Arrow", !locked && icon.count >= 1);
    // A locked seed does not leave the menu.
    if (auto* drag = cellObj->GetComponent<SeedDragItem>()) drag->interactable = !locked;
    if (engine::Object* pic = cellObj->Find("Icon"))
      if (auto* sprite = pic->GetComponent<engine::ui::Sprite>()) sprite->SetGrey(locked);
    ++n;
  }
  SetLabelText(root, "PageNum", menu.PageText());
  SetPathActive(root, "LeftBtn", menu.LeftShown());
  SetPathActive(root, "RightBtn", menu.RightShown());
}

void PlantUI::TabClick(int index) {
  menu.SelectTab(index);
  menu.Scroll(SeedMenu::Move::Stationary);
  ShowMenuPage();
}

void PlantUI::PageClick(SeedMenu::Move m) {
  menu.Scroll(m);
  ShowMenuPage();
}

// A press shows the seed's tip and stops the camera's scaling; the release undoes both. A seed
// that is not on the page returns before either is touched.
void PlantUI::SeedPress(int seedId, bool pressed) {
  engine::Object* root = object().Find("Menu");
  if (!root) return;
  engine::Object* tip = Child(root, "Tip", {0, 150, 0});
  if (!pressed) {
    tip->SetActive(false);
    Focus::SetCanScale(true);
    return;
  }
  SeedIcon icon;
  for (const SeedIcon& i : menu.Shown())
    if (i.seedId == seedId) icon = i;
  // No match on the page leaves the icon at its default, with seed id 0.
  if (icon.seedId == 0) return;
  const auto& own = UserDataManager::Instance().user;
  const bool unlocked = own && own->level >= icon.unlockLv;
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(seedId);
  LabelChild(tip, "Name", {0, 30, 0});
  LabelChild(tip, "Desc");
  LabelChild(tip, "Time", {0, -30, 0});
  LabelChild(tip, "Lock", {0, -60, 0});
  SetLabelText(tip, "Name", NameOf(seedId));
  // An unlocked and collected seed shows its description and growing time, any other only why it
  // is locked. When both level and collection are missing, the level is named.
  if (icon.collected && unlocked) {
    SetLabelText(tip, "Desc", info && info->itemDef ? Text(info->itemDef->description) : "");
    const auto crop = CropRow(seedId);
    SetLabelText(tip, "Time", crop ? TimeStringFormat::Format(crop->growth, 0) : "");
    SetLabelText(tip, "Lock", "");
    SetPathActive(tip, "Lock", false);
  } else {
    std::string lock;
    if (!unlocked) lock = engine::Format(Text("extensions_unlockLevel"), icon.unlockLv);
    else if (!icon.collected) lock = Text("unlock_collect");
    SetLabelText(tip, "Desc", "");
    SetLabelText(tip, "Time", "");
    SetPathActive(tip, "Lock", true);
    SetLabelText(tip, "Lock", lock);
  }
  tip->SetActive(true);
  Focus::SetCanScale(false);
}

// Brings a seed into view by its item id. The menu is switched to that crop's field type first,
// since the pages hold only crops of one type. An item that is no crop, or a window not showing
// the menu, changes nothing.
void PlantUI::Locating(int itemID) {
  const auto crop = CropRow(itemID);
  if (!crop || view != View::Menu) return;
  landType = crop->type;
  FillMenu();
  if (!menu.Locating(itemID)) {
    ShowMenuPage();
    return;
  }
  ShowMenuPage();
  // The icon pulses for two beats, then stands still at its size.
  engine::Object* pic = object().Find("Menu/Grid/Seed_" + std::to_string(itemID) + "/Icon");
  if (!pic) return;
  // Half a second up to 1.3 and half a second back, so the call one second later finds the icon
  // near its own size.
  auto* tween = engine::ui::TweenScale::Begin(pic, 0.5f, {1.3f, 1.3f, 1.f});
  tween->from = {1, 1, 1};
  tween->style = engine::ui::Tween::Style::PingPong;
  tween->method = engine::ui::Tween::Method::EaseInOut;
  pulsing = itemID;
  // The icon and the window are held by Refs because either may be gone when the delayed call
  // runs.
  engine::Ref<engine::Object> held(pic);
  engine::Ref<PlantUI> self(this);
  engine::App::Current().CallLater(1.f, [held, self] {
    if (engine::Object* o = held.get()) {
      // The tween is switched off before the scale is set; left running, it would write its own
      // value over it at the next step.
      if (auto* t = o->GetComponent<engine::ui::TweenScale>()) t->SetEnabled(false);
      o->transform().SetLocalScale({1, 1, 1});
    }
    if (self) self->pulsing = 0;
  });
}

// The time and the cost are left blank once no time remains, and a cost below 1 is not shown as a
// number. The thing is looked up each time, as this runs every second while the progress shows.
void PlantUI::FillProgress() {
  BuildableObject* t = Target();
  if (!t) return;
  SetLabelText(&object(), "Progress/NameTxt", t->itemInfo() ? NameOf(t->itemInfo()->itemDefId) : "");
  const int left = t->RemainingProgressTime();
  SetLabelText(&object(), "Progress/CD", left > 0 ? TimeStringFormat::FormatCDTime(left, false) : "");
  const int cost = t->AccelerateCost();
  SetLabelText(&object(), "Progress/Cost", cost >= 1 && left > 0 ? std::to_string(cost) : "");
}

void PlantUI::Update() {
  // The seed tip goes with a second finger.
  if (engine::ui::Camera::touchCount() > 1)
    if (engine::Object* tip = object().Find("Menu/Tip"); tip && tip->activeSelf()) {
      tip->SetActive(false);
      Focus::SetCanScale(true);
    }
  if (engine::Object* scissors = ScissorUIItem::Dragged() ? &ScissorUIItem::Dragged()->object() : nullptr)
    if (MapCtrller::I && scissors) MapCtrller::I->CheckMoveCameraAtEdge();  // the map pans under the scissors at the edge
  if (view != View::Progress) return;
  tick_ += engine::Time::deltaTime();
  if (tick_ < 1.f) return;
  tick_ = 0;
  // Looked up anew each second: a thing that has gone empties the window, and one with less than a
  // second left turns to the scissors.
  BuildableObject* t = Target();
  // Ripe while the window is open: it turns to the scissors.
  if (!t || t->RemainingProgressTime() < 1) Show(t ? View::Scissors : View::None);
  else FillProgress();
}

void PlantUI::SowClick(int seedId) {
  // A locked seed does nothing.
  for (const SeedIcon& i : menu.Shown())
    if (i.seedId == seedId && i.Locked(menu.level)) return;
  LandCtrller* field = LandAt(cell);
  // IsHasFlower is true when the field is empty, despite its name. The offer is made only where
  // the bought seed could be sown; in other cases TryPlant below gives the player the reason.
  if (ItemProxy::Instance().GetItemCount(seedId) < 1 && field && field->IsHasFlower() && DataManager::Available()) {
    // None held: one seed is offered for diamonds; bought, it is sown on the field, else the
    // field's window opens again.
    UIModule::Instance().CloseWindow("PlantUI");
    // The callbacks take copies of the cell and the seed and find the field again, because the
    // window is closed by then and may have moved on to another field.
    const Grid at = cell;
    auto buy = std::make_shared<BuyMaterial>();
    buy->SetCallBacks(
        [seedId, at](const Values&) {
          Tell(Farm::TryPlant(seedId, LandAt(at)));
          engine::Notices::Publish("Flower.Plant.End"), GuideHooks::Report("Flower.Plant.End");
        },
        [at](const Values&) {
          if (LandCtrller* f = LandAt(at)) f->OnClicked();
        });
    buy->OpenBuyMaterialWindow({seedId, 1}, 0);
    return;
  }
  // A refusal keeps the window open and refills the menu, so the counts shown are the current
  // ones.
  const std::string why = Farm::TryPlant(seedId, field);
  Tell(why);
  if (why.empty()) {
    UIModule::Instance().CloseWindow("PlantUI");
    engine::Notices::Publish("Flower.Plant.End"), GuideHooks::Report("Flower.Plant.End");
  } else {
    FillMenu();
  }
}

// Speeds up the thing shown and moves on to the next growing one, so several can be finished with
// taps on one button. A refusal ends the chain and leaves the window as it was.
void PlantUI::QuickClick() {
  BuildableObject* t = Target();
  if (!t) return;
  if (isTree) {
    TreeCtrller* c = TreeAt(cell);
    const std::string why = Farm::SpeedUpTree(c);
    Tell(why);
    if (!why.empty()) return;
    // On to the next growing tree beside it, else this one again (now ripe).
    if (TreeCtrller* next = Farm::FindNextTree(cell, Farm::FootprintWidth(c))) next->OnClicked();
    else OpenPlantUI(t->Type(), TreeProxy::Automatic().GetTree(cell), c);
    return;
  }
  FlowerCtrller* crop = FlowerAt(cell);
  FlowerCtrller* next = nullptr;
  // Fills next with the crop to go on to; it stays null when there is none.
  const std::string why = Farm::SpeedUpCrop(crop, &next);
  Tell(why);
  if (!why.empty()) return;
  // The chain carries on to the next growing crop; else this one shows its scissors.
  if (next) {
    // The camera glides to it as a tap on it would (the chain is kept, not started again).
    if (engine::world::CameraFocus* focus = Focus::I())
      focus->FocusCameraOnTransform(Focus::MoveMode::Sin, &next->transform(), false, {0, -70});
    if (PlantInfo* p = next->plant()) OpenPlantUI(p->cropConfig() ? p->cropConfig()->type : 0, p, next);
  } else {
    Show(View::Scissors);
  }
}

// A refused tree harvest stops here, with no animation and no new tap. A crop's click plays the
// animation and closes the window whatever the answer. The delayed calls use a copy of the cell,
// since the window can show another one by the time they run.
void PlantUI::ScissorClick() {
  engine::Ref<PlantUI> self(this);
  const Grid at = cell;
  auto* scissors = object().Find("Scissors/Scissor");
  ScissorUIItem* item = scissors ? scissors->GetComponent<ScissorUIItem>() : nullptr;
  if (isTree) {
    const std::string why = Farm::HarvestTree(TreeAt(cell));
    Tell(why);
    if (!why.empty()) return;
    if (item) item->PlayAnimation();
    // A moment later the tree is tapped again: its window shows its new state.
    engine::App::Current().CallLater(0.3f, [at] {
      if (TreeCtrller* c = TreeAt(at)) c->OnClicked();
    });
    return;
  }
  Tell(Farm::HarvestCrop(FlowerAt(cell)));
  if (item) item->PlayAnimation();
  // The window closes half a second later, unless it shows another field by then.
  engine::App::Current().CallLater(0.5f, [self, at] {
    PlantUI* w = self.get();
    if (w && w->object().activeInHierarchy() && w->cell.x == at.x && w->cell.y == at.y)
      UIModule::Instance().CloseWindow("PlantUI");
  });
}

// Pressed, the scissors lose their background and arrow and start to pulse; released, they get
// them back and stand still.
void PlantUI::ScissorsPress(bool pressed) {
  SetPathActive(&object(), "Scissors/Bkgnd", !pressed);
  SetPathActive(&object(), "Scissors/Arrow", !pressed);
  engine::Object* scissors = object().Find("Scissors/Scissor");
  if (!scissors) return;
  // Set back on each call, because a pulse stopped halfway would otherwise leave the scissors at
  // some size between 1 and 1.1.
  scissors->transform().SetLocalScale({1, 1, 1});
  // The scissors pulse while held.
  auto* pulse = scissors->GetComponent<engine::ui::TweenScale>();
  // The tween is made at the first press and afterwards only switched on and off; a release before
  // any press has nothing to stop.
  if (!pulse && pressed) {
    pulse = engine::ui::TweenScale::Begin(scissors, 0.4f, {1.1f, 1.1f, 1});
    pulse->from = {1, 1, 1};
    pulse->style = engine::ui::Tween::Style::PingPong;
  }
  if (pulse) pulse->SetEnabled(pressed);
}

void PlantUI::OnApplicationFocus(bool focused) {
  // Losing the focus counts as letting go, so the pulse does not run on after a release the window
  // did not hear of.
  if (!focused) ScissorsPress(false);
}

std::string PlantUI::Describe() const {
  switch (view) {
    case View::Menu: return "PlantUI seed menu " + std::to_string(landType);
    case View::Progress: return "PlantUI progress " + GridText(cell);
    case View::Scissors: return "PlantUI scissors " + GridText(cell);
    default: return "PlantUI nothing";
  }
}

// ---- FarmDragItem ----
namespace {
// The copy of each kind of drag item made last.
template <class T>
engine::Ref<T>& DraggedCopy() {
  // One variable for each type T, so the seed, scissors and tree tools track their copies apart
  // from each other.
  static engine::Ref<T> copy;
  return copy;
}

// That copy while its drag lasts, else null.
template <class T>
T* StillDragged() {
  // The copy may have been destroyed since, or still exist after its drag has ended; both count as
  // no drag.
  T* t = DraggedCopy<T>().get();
  return t && t->isDragging() ? t : nullptr;
}
}  // namespace

engine::Vec2 FarmDragItem::FingerAt() {
  // With several fingers down the middle between them counts; with none, as with a mouse, the
  // place of the last event.
  return engine::ui::Camera::averageTouchPosition().value_or(engine::ui::Camera::lastEventPosition);
}

void FarmDragItem::OnDragDropRelease(engine::Object* surface) {
  // Only the original takes the base class's release. A copy, marked by OnClone, ends here: it
  // leaves its parent and is destroyed, so finished drags leave no copies in the window.
  if (!isClone_) return engine::ui::DragDropItem::OnDragDropRelease(surface);
  transform().SetParent(nullptr, true);
  engine::Destroy(&object());
}

// Derived items must call this from their own OnClone; without the mark the release would treat
// the copy as the original and not destroy it.
void FarmDragItem::OnClone(engine::Object* original) {
  engine::ui::DragDropItem::OnClone(original);
  isClone_ = true;
}

// Does nothing when there is a drag root. Otherwise the copy becomes a child of the panel, not of
// the group it was taken from, because hiding that group would hide the copy too.
void FarmDragItem::RideOnWindowWithoutRoot(engine::Object& original) {
  if (engine::ui::DragDropRoot::root()) return;
  if (auto* panel = original.GetComponentInParent<UIBasePanel>()) transform().SetParent(&panel->object().transform(), true);
}

// ---- SeedDragItem ----
SeedDragItem* SeedDragItem::Dragged() { return StillDragged<SeedDragItem>(); }

void SeedDragItem::StepAt(engine::Vec2 screen) {
  if (MapCtrller* map = MapCtrller::I) StepAtCell(map->ScreenPosToGrid(screen));
}

// One step of the sowing: fields that are not empty, are locked or are of another type than the
// crop are passed over without a word, since the finger crosses many of them.
void SeedDragItem::StepAtCell(const Grid& cell) {
  LandCtrller* field = FieldCovering(cell.x, cell.y);
  if (!field || !field->IsHasFlower() || field->state == ConstructionState::Lock) return;
  const auto crop = CropRow(seedId);
  if (!crop || crop->type != field->LandType()) return;
  // The number counts tries: it goes down for a refused field too, while sown counts only the
  // successes. With 2 seeds, two empty fields bring it to 1 and 0, and the third field falls
  // through to the lines below.
  if (countAvailable > 0) {
    if (Farm::TryPlant(seedId, field).empty()) ++sown;
    --countAvailable;
    SetLabelText(&object(), "HUD", std::to_string(countAvailable));
    return;
  }
  if (!isQuickBuy) return;  // the seeds of this drag ran out
  // None held: one seed for diamonds; the drag ends with the offer.
  const Grid at = field->Item.startGrid();
  const int id = seedId;
  StopDragging(nullptr);
  auto buy = std::make_shared<BuyMaterial>();
  buy->SetCallBacks([id, at](const Values&) { Tell(Farm::TryPlant(id, LandAt(at))); },
                    [at](const Values&) {
                      if (LandCtrller* f = LandAt(at)) f->OnClicked();
                    });
  buy->OpenBuyMaterialWindow({id, 1}, 0);
}

void SeedDragItem::OnDragDropStart() {
  engine::ui::DragDropItem::OnDragDropStart();
  MapFeedback::Play(Sound::Sound_Product_ClickDefault);
  countAvailable = ItemProxy::Instance().GetItemCount(seedId);
  // Settled once at the start: only a drag begun with no seeds leads to an offer. One that runs
  // out on the way just stops sowing.
  isQuickBuy = countAvailable == 0;
  SetPathActive(&object(), "Arrow", false);
  SetPathActive(&object(), "Count", false);
  SetPathActive(&object(), "Name", false);
  if (engine::ui::Label* hud = LabelChild(&object(), "HUD", {30, 30, 0})) hud->SetText(std::to_string(countAvailable));
  SetPathActive(&object(), "HUD", true);
  if (engine::Object* tip = engine::FindObject("UI Root/PlantUI/Menu/Tip")) tip->SetActive(false);
  // Paired with the LeaveDrag in OnDragDropEnd; a way out of the drag that skipped it would leave
  // the map in its drag state.
  MapStatus::Instance().EnterDrag();
}

void SeedDragItem::OnDragDropMove(engine::Vec2 delta) {
  engine::ui::DragDropItem::OnDragDropMove(delta);
  const engine::Vec2 p = FingerAt();
  if (!leftMenu) {
    // Out of the menu's seed list the menu hides (the window stays) and the sowing begins.
    engine::Object* menu = engine::FindObject("UI Root/PlantUI/Menu");
    engine::Object* list = menu ? menu->Find("Grid") : nullptr;
    engine::ui::Camera* ui = engine::ui::Camera::main();
    if (list && ui) {
      const auto box = engine::ui::CalculateAbsoluteWidgetBounds(list->transform());
      // The two corners can come out in either order on the screen, so the test takes the smaller
      // and larger of each coordinate.
      const engine::Vec3 a = ui->WorldToScreenPoint(box.min), b = ui->WorldToScreenPoint(box.max);
      if (p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y))
        return;
      // Set once for the whole drag: when the finger later crosses the place where the list was,
      // the sowing goes on.
      leftMenu = true;
      menu->SetActive(false);
    }
  }
  StepAt(p);
}

void SeedDragItem::OnDragDropEnd() {
  engine::ui::DragDropItem::OnDragDropEnd();
  MapStatus::Instance().LeaveDrag();
  // A drag out onto the town that sowed nothing brings the seed menu back, so the player can try
  // again; only a sowing ends the planting. A press that never left the seed list is a tap, which
  // sows through the cell's click.
  if (sown == 0 && !isQuickBuy && leftMenu)
    if (engine::Object* window = engine::FindObject("UI Root/PlantUI"))
      if (auto* ui = window->GetComponent<PlantUI>(); ui && ui->view == PlantUI::View::Menu) {
        ui->MenuBack();
        return;
      }
  // Reached after a sowing, after a drag begun without seeds, after a press that stayed on the
  // list, or when the window no longer shows the menu.
  UIModule::Instance().CloseWindow("PlantUI");
  engine::Notices::Publish("Flower.Plant.End"), GuideHooks::Report("Flower.Plant.End");
}

void SeedDragItem::OnClone(engine::Object* original) {
  FarmDragItem::OnClone(original);
  // Set after the base class has marked the copy; from here on Dragged() finds it while its drag
  // lasts.
  DraggedCopy<SeedDragItem>() = this;
  // Without a drag root the copy rides on the window: the menu it came from hides on the way.
  RideOnWindowWithoutRoot(*original);
}

// The copy takes over the seed only. The count and the offer are worked out at its own drag start,
// so a tally from an earlier drag cannot slip in.
std::unique_ptr<engine::ui::DragDropItem> SeedDragItem::MakeClone() const {
  auto c = std::make_unique<SeedDragItem>();
  CopySettingsTo(*c);
  c->seedId = seedId;
  return c;
}

// ---- ScissorUIItem ----
ScissorUIItem* ScissorUIItem::Dragged() { return StillDragged<ScissorUIItem>(); }

// The answer is also kept in lastStep: empty for a cut, else the reason. The animation plays only
// for a cut, so moving over bare ground shows nothing.
std::string ScissorUIItem::StepAt(engine::Vec2 screen) {
  MapCtrller* map = MapCtrller::I;
  if (!map) return lastStep = "no town map";
  lastStep = Farm::ScissorsAt(map->ScreenPosToGrid(screen));
  if (lastStep.empty()) PlayAnimation();
  return lastStep;
}

void ScissorUIItem::PlayAnimation() {
  ++cuts;
  // The cutting animation, when the template gives one, plays once over the still picture.
  if (auto* anim = GetComponentInChildren<engine::skeleton::SkeletonAnimation>(true)) {
    anim->object().SetActive(true);
    anim->SetAnimation(0, "animation", false);
  }
}

void ScissorUIItem::OnDragDropStart() {
  engine::ui::DragDropItem::OnDragDropStart();
  if (onStartDrag) onStartDrag();
  MapStatus::Instance().EnterDrag();
}

void ScissorUIItem::OnDragDropMove(engine::Vec2 delta) {
  engine::ui::DragDropItem::OnDragDropMove(delta);
  StepAt(FingerAt());
}

void ScissorUIItem::OnDragDropEnd() {
  engine::ui::DragDropItem::OnDragDropEnd();
  // Copied out because the callback closes the window, which destroys the dragged copies: a
  // function stored in this item could be destroyed while it runs.
  auto stop = onStopDrag;
  MapStatus::Instance().LeaveDrag();
  if (stop) stop(this);
}

void ScissorUIItem::OnClone(engine::Object* original) {
  FarmDragItem::OnClone(original);
  transform().SetLocalScale({1.2f, 1.2f, 1});
  DraggedCopy<ScissorUIItem>() = this;
  // At most one scissors listens for the stop-drag event at a time.
  if (!Messenger::HasEvent(StopDragEvent) || Messenger::eventTable().at(StopDragEvent)->empty()) {
    engine::Ref<ScissorUIItem> self(this);
    stopListener_ = [self](const std::string&, const Values&) {
      if (ScissorUIItem* s = self.get()) s->StopDragging(nullptr);
    };
    Messenger::AddListener(StopDragEvent, stopListener_);
    listening_ = true;
  }
}

void ScissorUIItem::OnDisable() {
  // Only the copy that registered has listening_ set, so the others do not remove a listener that
  // is not theirs. The listener is kept in a member so that the one removed is the one added.
  if (listening_ && Messenger::HasEvent(StopDragEvent)) Messenger::RemoveListener(StopDragEvent, stopListener_);
  listening_ = false;
  engine::ui::DragDropItem::OnDisable();
  GuideHooks::DragItemDisabled(&object(), [](engine::Object& o) { return o.GetComponent<ScissorUIItem>() != nullptr; });
}

std::unique_ptr<engine::ui::DragDropItem> ScissorUIItem::MakeClone() const {
  auto c = std::make_unique<ScissorUIItem>();
  CopySettingsTo(*c);
  // The copy needs the callbacks itself, as its own drag start and end call them; without them the
  // window would not close after the cut.
  c->onStartDrag = onStartDrag;
  c->onStopDrag = onStopDrag;
  return c;
}

// ---- TreeDragUIItem ----
TreeDragUIItem* TreeDragUIItem::Dragged() { return StillDragged<TreeDragUIItem>(); }

// Off the trees the highlight goes out. A tree that CanHover refuses returns before the highlight
// moves, so the tree marked last stays marked.
void TreeDragUIItem::StepAt(engine::Vec2 screen) {
  MapCtrller* map = MapCtrller::I;
  if (!map) return;
  TreeInfo* tree = TreeProxy::Automatic().GetTree(map->ScreenPosToGrid(screen));
  if (!tree) {
    Farm::Highlight(nullptr);
    return;
  }
  if (CanHover && !CanHover(tree)) return;
  Farm::Highlight(TreeAt(tree->startGrid()));
  // Runs again at each move over the same tree for as long as its status matches, so the action
  // must bear being called repeatedly.
  if (tree->GetStatus() == Filter && OnHoverTree) {
    ++actions;
    OnHoverTree(tree);
  }
}

void TreeDragUIItem::Update() {
  engine::ui::DragDropItem::Update();
  // isDrag is set only on copies, so the icon resting in the window neither pans the map nor ends
  // a drag. A second finger ends it, leaving the gesture to the camera.
  if (!isDrag || !isDragging()) return;
  if (MapCtrller::I) MapCtrller::I->CheckMoveCameraAtEdge();
  if (engine::ui::Camera::touchCount() > 1) StopDragging(nullptr);
}

void TreeDragUIItem::OnDragDropStart() {
  engine::ui::DragDropItem::OnDragDropStart();
  if (OnStart) OnStart();
}

void TreeDragUIItem::OnDragDropMove(engine::Vec2 delta) {
  engine::ui::DragDropItem::OnDragDropMove(delta);
  StepAt(FingerAt());
}

void TreeDragUIItem::OnDragDropEnd() {
  engine::ui::DragDropItem::OnDragDropEnd();
  // As with the scissors, the callback closes the window and can destroy this copy, so it is run
  // from a local one.
  auto end = OnEnd;
  MapStatus::Instance().LeaveDrag();
  if (end) end();
}

void TreeDragUIItem::OnClone(engine::Object* original) {
  FarmDragItem::OnClone(original);
  isDrag = true;
  DraggedCopy<TreeDragUIItem>() = this;
  // Without a drag root the copy rides on the window itself: its tool group hides on the start.
  RideOnWindowWithoutRoot(*original);
  SetPathActive(&object(), "AxeNum", false);
}

std::unique_ptr<engine::ui::DragDropItem> TreeDragUIItem::MakeClone() const {
  auto c = std::make_unique<TreeDragUIItem>();
  CopySettingsTo(*c);
  // The status filter aside, these four are what BindTool gives the original; the dragged copy
  // calls them itself.
  c->OnHoverTree = OnHoverTree;
  c->OnStart = OnStart;
  c->OnEnd = OnEnd;
  c->CanHover = CanHover;
  return c;
}

// ---- TreeProgressCtrller ----
void TreeProgressCtrller::Set(TreeInfo* tree) {
  running_ = false;
  if (!tree) return;
  cell = tree->startGrid();
  SetLabelText(&object(), "TreeName", tree->config ? NameOf(tree->config->fruiterId) : "");
  running_ = tree->tree.grownTime - FarmNow() > 0;
  tick_ = 0;
  onTimer();
}

void TreeProgressCtrller::Update() {
  if (!running_) return;
  tick_ += engine::Time::deltaTime();
  if (tick_ < 1.f) return;
  tick_ = 0;
  onTimer();
}

void TreeProgressCtrller::onTimer() {
  // A tree cleared while the window is open ends the count and leaves the labels as they were.
  TreeInfo* tree = TreeProxy::Automatic().GetTree(cell);
  if (!tree) {
    running_ = false;
    return;
  }
  const std::int64_t r = tree->tree.grownTime - FarmNow();
  SetLabelText(&object(), "Cost",
               tree->config ? std::to_string(SpeedUpCostOf(tree->config->coolDownId, static_cast<int>(std::max<std::int64_t>(r, 0)))) : "");
  if (r < 1) {
    running_ = false;
    // The growth is over: the window shows the tree as it is now.
    if (UIModule::Instance().IsOpen("TreeUI")) UIModule::Instance().OpenWindow("TreeUI", {});
    return;
  }
  SetLabelText(&object(), "CD", TimeStringFormat::FormatCDTime(r, false));
}

// ---- TreeUI ----
void TreeUI::BindTool(const std::string& path, const std::string& tool) {
  engine::Object* o = object().Find(path);
  if (!o) return;
  OnClick(this, o, [tool](TreeUI* w) { w->Tool(tool); });
  auto* item = o->GetComponent<TreeDragUIItem>();
  if (!item) item = o->AddComponent<TreeDragUIItem>();
  item->cloneOnDrag = true;
  engine::Ref<TreeUI> self(this);
  // The part before the slash: AxeRoot/Axe gives AxeRoot. The whole group is hidden while the tool
  // is out, so its neighbours do not cover the map.
  const std::string group = path.substr(0, path.find('/'));
  item->OnStart = [self, group] {
    if (self) SetPathActive(&self->object(), group, false);
  };
  item->OnEnd = [] { UIModule::Instance().CloseWindow("TreeUI"); };
  item->OnHoverTree = [tool](TreeInfo* tree) {
    TreeCtrller* c = tree ? TreeAt(tree->startGrid()) : nullptr;
    if (tool == "axe") Tell(Farm::ClearTree(c));
    else if (tool == "help") Tell(Farm::CallForHelp(c));
    else if (tool == "water") Tell(Farm::WaterTree(c));
  };
  // Only watering is limited in advance; the other tools let the action itself refuse. A window
  // that has gone refuses every tree.
  if (tool == "water")
    item->CanHover = [self](TreeInfo* tree) { return self && self->CanKettle(tree); };
}

void TreeUI::InitPanel() {
  UIBasePanel::InitPanel();
  BindTool("AxeRoot/Axe", "axe");
  BindTool("SeekHelpAndAxeRoot/Seek", "help");
  BindTool("SeekHelpAndAxeRoot/AxeAlongWithSeek", "axe");
  BindTool("KettleRoot/Kettle", "water");
  SetLabelText(&object(), "SeekHelpAndAxeRoot/Seek/Label", Text("tree_call_for_help"));
  SetLabelText(&object(), "KettleRoot/Kettle/Label", Text("tree_water"));
  // The growth view of a growing tree.
  engine::Object* progress = Child(&object(), "Progress", {0, 90, 0});
  LabelChild(progress, "TreeName", {0, 30, 0});
  LabelChild(progress, "CD");
  LabelChild(progress, "Cost", {0, -30, 0});
  if (!progress->GetComponent<TreeProgressCtrller>()) progress->AddComponent<TreeProgressCtrller>();
  progress->SetActive(false);
}

// The tree in the values only gives the cell and is then looked up again, so reopening without
// values works for the cell shown last.
void TreeUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen({});
  if (TreeInfo* t = Arg<TreeInfo>(param, 0)) cell = t->startGrid();
  object().transform().SetLocalPosition({0, 0, 0});
  Refresh();
  TreeInfo* t = TreeProxy::Automatic().GetTree(cell);
  TreeCtrller* c = TreeAt(cell);
  Farm::Highlight(c);
  AdjustUIPosition(object(), c, {0, TreePictureTop(t), 0});
}

void TreeUI::onClose() {
  UIBasePanel::onClose();
  engine::ui::DragDropRoot::DestroyAllClones();
  Farm::Highlight(nullptr);
}

void TreeUI::Update() {
  // A group of the axe with no tree left to clear closes the window.
  if ((shown == "AxeRoot" || shown == "SeekHelpAndAxeRoot") && !TreeProxy::Automatic().GetTree(cell))
    UIModule::Instance().CloseWindow("TreeUI");
}

// True for a dead tree whose call for help has been sent, while the day's waterings are below the
// limit: with a limit of 5, the fifth is allowed and the sixth is not. Without the config row the
// limit is 0 and none is allowed.
bool TreeUI::CanKettle(TreeInfo* tree) {
  if (!tree || tree->GetStatus() != TreeStatus::DieAway || !tree->IsMarkAsRequestSent()) return false;
  const auto* game = ConfigManager::Instance()->Find<Bm_gameConfig>();
  if (Farm::WateringsToday() < (game ? game->helpTimeDailyLimit : 0)) return true;
  const double now = engine::Time::realtimeSinceStartup();
  // A drag asks this at each move over a tree, so the toast comes at most once in half a second.
  if (now > nextShowMsgTime_) {
    nextShowMsgTime_ = now + 0.5;
    MapFeedback::Toast("shrubs_hint_helpLimit");
  }
  return false;
}

// Chooses the one group to show from the tree's stage, the town and the state of its revival. Its
// name is kept in shown, which Update uses to close an axe window whose tree has gone.
void TreeUI::Refresh() {
  for (const char* g : {"AxeRoot", "SeekHelpAndAxeRoot", "KettleRoot", "ScissorsRoot", "Progress"})
    SetPathActive(&object(), g, false);
  shown.clear();
  TreeInfo* t = TreeProxy::Automatic().GetTree(cell);
  if (!t) return;
  const TreeStatus stage = t->GetStatus();
  if (stage != TreeStatus::DieAway) {
    // The own town's growing tree shows its growth; a ripe one nothing.
    if (DataManager::Available() && stage != TreeStatus::Mature) {
      shown = "Progress";
      SetPathActive(&object(), "Progress", true);
      SetLabelText(&object(), "Title", "");
      if (engine::Object* p = object().Find("Progress"))
        if (auto* view = p->GetComponent<TreeProgressCtrller>()) view->Set(t);
    }
    return;
  }
  SetLabelText(&object(), "Title", Text("tree_dead_title"));
  if (!DataManager::Available()) {
    // Watering a friend's tree opens with its feature; until then the level it opens at is told.
    if (t->tree.canRevive > 0) {
      if (FeatureProxy::Automatic().IsAvailable(FeatureCategory::SYS_ID_17000005, -1)) shown = "KettleRoot";
      else if (GlobalBubble* b = GlobalBubble::I.get()) b->ShowFeatureLockMessage(static_cast<int>(FeatureCategory::SYS_ID_17000005));
    }
  } else if (t->tree.reviveCount < 1 || t->IsTreeReviveUserValid() || t->IsMarkAsRequestSent()) {
    shown = "AxeRoot";
  } else {
    // The choice between help and axe remains only when a revival is left, nobody has revived the
    // tree yet and no call has been sent: reviveCount 2 with neither gives this group, reviveCount
    // 0 gives the axe alone.
    shown = "SeekHelpAndAxeRoot";
  }
  // Another player's tree that cannot be watered, or whose feature is still closed, shows no
  // tools, and the labels below are not needed.
  if (shown.empty()) return;
  SetPathActive(&object(), shown, true);
  // The axe shows how many of the removal item the player owns.
  const int axes = t->config ? ItemProxy::Instance().GetItemCount(EntityData(t->config->removeItemId, 1).itemDefId) : 0;
  const std::string axe = Text("tree_axe") + " " + std::to_string(axes);
  SetLabelText(&object(), "AxeRoot/Axe/Label", axe);
  SetLabelText(&object(), "SeekHelpAndAxeRoot/AxeAlongWithSeek/Label", axe);
}

// The window closes after a refusal too, with the reason as a toast. When CanKettle says no the
// reason stays empty, because it has already told the player about the daily limit itself.
void TreeUI::Tool(const std::string& tool) {
  TreeCtrller* c = TreeAt(cell);
  std::string why;
  if (tool == "axe") why = Farm::ClearTree(c);
  else if (tool == "help") why = Farm::CallForHelp(c);
  else if (tool == "water") why = CanKettle(c ? c->tree() : nullptr) ? Farm::WaterTree(c) : "";
  Tell(why);
  UIModule::Instance().CloseWindow("TreeUI");
}

// ---- ThanksLetter ----
int ThanksLetter::NameFontSize(std::size_t chars) {
  constexpr int kFull = 24, kMin = 14;
  constexpr std::size_t kFits = 10;
  if (chars <= kFits) return kFull;
  return std::max(kMin, kFull - static_cast<int>(std::min<std::size_t>(chars - kFits, kFull)));
}

void ThanksLetter::SetInfo(TreeInfo* t) {
  // Must come before reviveUser is dereferenced below; a tree without a valid reviver leaves the
  // letter unchanged.
  if (!t || !t->IsTreeReviveUserValid()) return;
  cell = t->startGrid();
  const auto& r = *t->tree.reviveUser;
  nameText = r.nickName;
  nameSize = NameFontSize(r.nickName.size());
  iconId = r.iconId;
  level = r.userLv;
  SetLabelRawText(&object(), "NameTxt", nameText);
  if (engine::Object* o = object().Find("NameTxt"))
    if (auto* l = o->GetComponent<engine::ui::Label>()) l->SetFontSize(nameSize);
  SetLabelText(&object(), "StarTxt", std::to_string(level));
  // It hangs 1.1 above the top of the tree's picture.
  const engine::Vec3 at = object().transform().localPosition();
  object().transform().SetLocalPosition({at.x, TreePictureTop(t) + 1.1f, at.z});
}

// The letter disappears only once the thanks have gone through. After a refusal it stays and can
// be pressed again, and the reason goes back to the caller.
std::string ThanksLetter::OnMouseUp() {
  const std::string why = Farm::ThankReviver(TreeAt(cell));
  if (why.empty()) {
    MapFeedback::Toast("thanks_hint_sendOut");
    object().SetActive(false);
  }
  return why;
}

std::string ThanksLetter::Describe() const { return "letter from " + nameText + " level " + std::to_string(level); }

// ---- TheNewFlowerPanel ----
std::vector<int> TheNewFlowerPanel::NewFlowersAt(int level) {
  std::vector<int> out;
  auto rows = ConfigManager::Instance()->FindTable<Module_item_defConfig>();
  if (!rows) return out;
  for (const auto& r : *rows)
    if (r.unlockLv == level && r.itemDefId / 1000000 == 40) out.push_back(r.itemDefId);
  return out;
}

void TheNewFlowerPanel::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/OkBtn"), [](TheNewFlowerPanel*) { UIModule::Instance().CloseWindow("TheNewFlowerPanel"); });
  SetLabelText(&object(), "Bkgnd/Title", Text("new_flower_title"));
  SetLabelText(&object(), "Bkgnd/OkBtn/Label", Text("new_flower_ok"));
}

void TheNewFlowerPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  shown.clear();
  const auto& user = UserDataManager::Instance().user;
  const std::vector<int> flowers = NewFlowersAt(user ? user->level : 0);
  // A level that brings no flowers closes the window again at once; shown is empty by then, so
  // onClose sends no flights.
  if (flowers.empty()) {
    UIModule::Instance().CloseWindow("TheNewFlowerPanel");
    return;
  }
  // There is room for kRows flowers; further ones appear neither here nor in the handbook call.
  // Rows fill from the top without gaps, so entry i of shown belongs to row i, which onClose
  // relies on.
  for (int i = 0; i < kRows; ++i) {
    const std::string row = "Bkgnd/Table/Row" + std::to_string(i);
    const bool on = static_cast<std::size_t>(i) < flowers.size();
    SetPathActive(&object(), row, on);
    if (!on) continue;
    const int id = flowers[static_cast<std::size_t>(i)];
    shown.push_back(id);
    SetLabelText(&object(), row + "/NameTxt", NameOf(id));
    if (engine::Object* icon = object().Find(row + "/Icon")) {
      auto* sprite = icon->GetComponent<engine::ui::Sprite>();
      if (!sprite) sprite = icon->AddComponent<engine::ui::Sprite>();
      sprite->SetAtlas(WidgetData::Get().IconAtlas());
      sprite->SetSpriteName(ID::IIcon(id));
      sprite->MakePixelPerfect();
    }
    // The handbook marks each listed flower new once (it ignores one it already holds).
    if (AddFlowerToNewFlowerList()) AddFlowerToNewFlowerList()(id);
  }
}

// Handed out by reference so that other code can set it; until then it is empty, hence the test
// before OnOpen calls it.
std::function<void(int)>& TheNewFlowerPanel::AddFlowerToNewFlowerList() {
  static std::function<void(int)> hook;
  return hook;
}

void TheNewFlowerPanel::onClose() {
  UIBasePanel::onClose();
  Messenger::Broadcast("GameMainUIEvent:RefreshBtnsVisible");
  // Each flower flies to the handbook button from its row's place on the screen.
  engine::ui::Camera* ui = engine::ui::Camera::main();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Stays at zero when the row or the camera is missing, so the flower is still announced, only
    // from the origin.
    engine::Vec3 from{};
    if (engine::Object* row = object().Find("Bkgnd/Table/Row" + std::to_string(i)); row && ui)
      from = ui->WorldToScreenPoint(row->transform().position());
    Messenger::Broadcast("userinfomainuievent:addhandbookanim", {shown[i], from});
  }
}

void InstallFarmWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // PlantUI is registered first and stands for the whole set: a second call finds it and adds
  // nothing twice.
  if (r.Find("PlantUI")) return;
  r.Register<PlantUI>("PlantUI").Member("CloseListeners", &PlantUI::CloseListeners);
  r.Register<TreeUI>("TreeUI").Member("CloseListeners", &TreeUI::CloseListeners);
  r.Register<ThanksLetter>("ThanksLetter");
  r.Register<TheNewFlowerPanel>("TheNewFlowerPanel").Member("CloseListeners", &TheNewFlowerPanel::CloseListeners);
}
