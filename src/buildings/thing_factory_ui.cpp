/*
 * Fills the building shop window from the store table, one column button and one page per tab key
 * plus a last page for what the player owns, and wires the cells' drags to ThingFactoryRun. Pages
 * are built once per language and kept between openings; opening refreshes their cells and asks
 * the server for the owned pieces, whose answer fills the last page. Buttons, toggles and pages
 * are parallel lists, so one index must mean the same tab in all of them. Locating serves jumps to
 * an item: it picks the tab and scrolls to the cell. Window callbacks that may run late hold an
 * engine::Ref and check it before use.
 */
#include "src/buildings/thing_factory_ui.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/device.h"
#include "engine/core/routine.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "src/buildings/factory_thing_item.h"
#include "src/buildings/flower_shop_cells.h"
#include "src/buildings/hint_manager.h"
#include "src/buildings/secondary_tab.h"
#include "src/buildings/thing_factory_run.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/config/setting_keys.h"
#include "src/config/rizora_ziz.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_text.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/core/request_queue_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_windows.h"
#include "src/ui/window/ui_controller.h"
#include "src/ui/window/ui_hooks.h"
#include "src/ui/window/ui_module.h"

using namespace Bellmeadow::Config;

namespace {
constexpr const char* kSelectedBg = "fs_ted_2";
constexpr const char* kNormalBg = "fs_ted_1";
int jumpItemID = -1;  // JumpCenter.itemID when nothing else keeps it

// A row whose weight_secondary equals this marker belongs to no sub tab. generateList and Locating
// both compare against it, so they must keep taking it from here to agree on which tabs are split.
std::string SubTabMarker() {
  // Without the setting the shipped value, "0", marks the rows of no sub tab.
  std::string marker = RizoraZiz::ConstString(SettingKeys::TypeDefine::module_item_store_weight_secondary);
  return marker.empty() ? "0" : marker;
}
engine::Object* GridOfPage(engine::Object* page) {
  if (!page) return nullptr;
  if (engine::Object* g = page->Find("Scroll/Grid")) return g;
  return page->Find("Grid");
}
// The tutorial hears a cell's drag leave the shop: "OnStart" to the cell with its tutorial trigger
// (none when the tutorial put none on it).
void TellTutorialDragOut(engine::Object& cell) {
  engine::Component* trigger = nullptr;
  // The loop has no break, so the last trigger on the cell is the one sent. It is matched by type
  // name, which spares this file the tutorial's type.
  for (engine::Component* c : cell.components())
    if (c->TypeName() == "GuideTrigger") trigger = c;
  cell.SendMessage("OnStart", trigger);
}
// The flower-shop cells a drag of the item is limited to (none: anywhere): doors for doors,
// walls for walls and wall decorations, the open cells for floors, furniture and carpets.
std::vector<Grid> OperationalGrids(int itemDefId, bool decoration) {
  const FlowerShopCells& shop = FlowerShopCells::Get();
  // The sub type is the id without its last four digits: 23020005 / 10000 = 2302, a wall
  // decoration.
  const int sub = itemDefId / 10000;
  if (decoration) {
    if (sub == 2301) return shop.Doors();
    if (sub == 2001 || sub == 2302) return shop.Walls();
    if (sub == 2002 || sub == 2303 || sub == 2304) return shop.Open();
    return {};
  }
  // Furniture and carpets keep to the open cells even when the cell is not a decoration drag; any
  // other item gets the empty list and may go anywhere.
  if (sub == 2303 || sub == 2304) return shop.Open();
  return {};
}
void ForEachCell(engine::Object* root, const std::function<void(FactoryThingItem*)>& f) {
  if (!root) return;
  for (FactoryThingItem* c : root->GetComponentsInChildren<FactoryThingItem>(true)) f(c);
}
}  // namespace

const std::vector<std::string>& ThingFactoryUI::InventoryTabs() {
  static const std::vector<std::string> tabs = {"1_shop_button_all", "2_shop_button_plaza", "3_shop_button_outdoors"};
  return tabs;
}

// Cuts through the first underscore, so "2_shop_tab_plaza" gives "shop_tab_plaza". What stands
// before it is not checked to be a number, and a key without an underscore comes back whole.
std::string ThingFactoryUI::GetWithoutNumber(const std::string& weight) {
  const auto at = weight.find('_');
  return at == std::string::npos ? weight : weight.substr(at + 1);
}

// Negative puts a first. The lock state outranks the level: an unlocked cell with lockLv 9 comes
// before a locked one with lockLv 2 (-1), and between two locked cells with 5 and 8 the result is
// -3.
int ThingFactoryUI::SortList(FactoryThingItem* a, FactoryThingItem* b) {
  if (!a || !b) return 0;
  if (a->isLock() != b->isLock()) return a->isLock() ? 1 : -1;
  return a->lockLv() - b->lockLv();
}

void ThingFactoryUI::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Ref<ThingFactoryUI> self(this);
  RegisterInterface("RefreshCurrentToggle", [self](const Values&) {
    if (ThingFactoryUI* w = self.get()) w->RefreshCurrentToggle();
  });
  if (engine::Object* close = object().Find("Bkgnd/CloseBtn"))
    engine::ui::EventListener::Get(close)->onClick.Set([](engine::Object*) { UIModule::Instance().CloseWindow("ThingFactoryUI"); });
  if (engine::Object* l = object().Find("Bkgnd/CloseBtn/Label"))
    if (auto* label = l->GetComponent<engine::ui::Label>()) label->SetText(UIText::GetTextByConfigId("manipulate_done"));
  if (engine::Object* t = object().Find("Bkgnd/Title"))
    if (auto* label = t->GetComponent<engine::ui::Label>()) label->SetText(UIText::GetTextByConfigId("shop_title"));
  Init();
}

// Called from both InitPanel and OnOpen. The language check makes the second call cheap, and it
// rebuilds the pages when the language was changed while the shop was closed.
void ThingFactoryUI::Init() {
  const int language = ConfigManager::LanguageIndex();
  if (iLanguage == language) return;
  iLanguage = language;
  generateList();
  for (auto& page : tabContents) {
    refreshGrid(page.get());
    refreshContent(page.get());
  }
}

// Appends to tabContents, whose order onToggleChanged relies on to show page k for toggle k; call
// it once per tab, right after the tab's toggle was added. Without a GridContainer the page hangs
// directly under the window.
engine::Object* ThingFactoryUI::AddPage(const std::string& weight, bool secondary) {
  engine::Object* parent = GridContainer.get() ? GridContainer.get() : &object();
  engine::Object* page = MakeFromTemplate(secondary ? tabSec : tab, parent);
  if (!page) return nullptr;
  page->SetName(weight);
  page->SetActive(true);
  if (!secondary) page->transform().SetLocalPosition({10, -22, 0});
  tabContents.emplace_back(page);
  return page;
}

// Rebuilds all tabs from nothing. The lists are emptied before the old pages are destroyed, and
// selectToggleIndex stays -1 until onToggleChanged at the end sets it, a value that
// RefreshCurrentToggle skips.
void ThingFactoryUI::generateList() {
  vToggles.clear();
  toggles.clear();
  tabContents.clear();
  subPanels.clear();
  TabInventory.reset();
  selectToggleIndex = -1;
  if (engine::Object* container = GridContainer.get()) {
    // The children are copied to a list first, because destroying one at once changes the
    // container that is being walked.
    std::vector<engine::Object*> old;
    for (const auto& c : container->children()) old.push_back(c.get());
    for (auto it = old.rbegin(); it != old.rend(); ++it) engine::DestroyImmediate(*it);
  }
  auto table = ConfigManager::Instance()->FindTable<Module_item_storeConfig>();
  if (!table) return;
  const std::string marker = SubTabMarker();
  std::vector<Module_item_storeConfig> rows;
  for (const auto& r : *table)
    if (r.storeType == 1) rows.push_back(r);
  // Sorting by id first and then stably by key leaves the ids ascending inside each tab: (B,2),
  // (A,9), (A,4) becomes (A,4), (A,9), (B,2).
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.itemDefId < b.itemDefId; });
  // Tab keys order as text: "10_" before "2_".
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.weight < b.weight; });
  // Each row is compared with the last group alone, which works because the sort above put equal
  // keys side by side. Unsorted rows would split one tab into several.
  std::vector<std::pair<std::string, std::vector<Module_item_storeConfig>>> groups;
  for (const auto& r : rows) {
    if (groups.empty() || groups.back().first != r.weight) groups.push_back({r.weight, {}});
    groups.back().second.push_back(r);
  }
  // All buttons are hidden before any is handed out, so one that had a tab in an earlier build
  // does not linger without a page.
  for (auto& v : xxVTS)
    if (VerticalToggle* t = v.get()) t->object().SetActive(false);
  engine::Ref<ThingFactoryUI> self(this);
  auto changed = [self] {
    if (ThingFactoryUI* w = self.get()) w->onToggleChanged();
  };
  // Store tabs beyond the number of buttons are dropped.
  for (std::size_t i = 0; i < groups.size() && i < xxVTS.size(); ++i) {
    auto& [weight, group] = groups[i];
    VerticalToggle* vt = xxVTS[i].get();
    if (!vt) continue;
    vToggles.emplace_back(vt);
    toggles.emplace_back(vt->Set(static_cast<int>(i), changed, GetWithoutNumber(weight), weight));
    // A single row with a sub tab turns the whole page into a split one; its rows then go to
    // SecondaryTab instead of being added here as cells.
    const bool secondary =
        std::any_of(group.begin(), group.end(), [&](const auto& r) { return r.weight_secondary != marker; });
    engine::Object* page = AddPage(weight, secondary);
    if (!page) continue;
    if (secondary) {
      if (auto* sec = page->GetComponent<SecondaryTab>()) {
        sec->Item = item;
        for (engine::ui::Panel* p : sec->Init(group)) subPanels.emplace_back(p);
      }
      continue;
    }
    engine::Object* grid = GridOfPage(page);
    if (grid && grid->parent())
      if (auto* p = grid->parent()->GetComponent<engine::ui::Panel>()) subPanels.emplace_back(p);
    // The sort is stable, so rows of equal level keep the ascending ids from above.
    std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
    for (const auto& r : group) AddCell(item, grid, r);
    if (auto* g = grid ? grid->GetComponent<engine::ui::Grid>() : nullptr) {
      // From here the grid orders its cells with SortList, so locked cells move behind the
      // unlocked ones whatever order they were added in. The "< 0" turns its three-way result into
      // the less-than answer the grid wants.
      g->sorting = engine::ui::Grid::Sorting::Custom;
      g->onCustomSort = [](engine::Transform* a, engine::Transform* b) { return SortList(CellOf(a), CellOf(b)) < 0; };
      g->Reposition();
      if (grid->parent())
        if (auto* sv = grid->parent()->GetComponent<engine::ui::ScrollView>()) sv->ResetPosition();
    }
  }
  // The inventory takes the button after the store tabs. With 5 groups and 6 buttons it gets index
  // 5, the last one; with 6 groups the index is 6, out of range, and no inventory tab is made.
  InitShopTab_Inventory(static_cast<int>(std::min(groups.size(), xxVTS.size())));
  selectToggle(0);
  // Called directly as well, so that backgrounds, pages and selectToggleIndex are brought in line
  // even if the toggle reported no change.
  onToggleChanged();
}

// Makes the empty inventory tab: sub tabs now, cells when GetBuildingItems hands over the server's
// answer. It must run after the store tabs, since GetBuildingItems refreshes the last page as the
// inventory's.
void ThingFactoryUI::InitShopTab_Inventory(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= xxVTS.size() || !xxVTS[static_cast<std::size_t>(i)].get()) return;
  VerticalToggle* vt = xxVTS[static_cast<std::size_t>(i)].get();
  engine::Ref<ThingFactoryUI> self(this);
  vToggles.emplace_back(vt);
  toggles.emplace_back(vt->Set(i, [self] { if (ThingFactoryUI* w = self.get()) w->onToggleChanged(); },
                               GetWithoutNumber(kInventoryKey), kInventoryKey));
  engine::Object* page = AddPage(kInventoryKey, true);
  if (!page) return;
  if (auto* sec = page->GetComponent<SecondaryTab>()) {
    sec->Item = item;
    for (engine::ui::Panel* p : sec->InitUI(InventoryTabs())) subPanels.emplace_back(p);
  }
  TabInventory = page;
}

// An index outside the list is ignored. The others go off first because the scan in
// onToggleChanged keeps the highest index that is on: with tab 4 still on, selecting tab 1 would
// read as 4.
void ThingFactoryUI::selectToggle(int m) {
  if (m < 0 || static_cast<std::size_t>(m) >= toggles.size()) return;
  // One tab is on: the others of the column go off first.
  for (std::size_t i = 0; i < toggles.size(); ++i)
    if (engine::ui::Toggle* t = toggles[i].get(); t && static_cast<int>(i) != m && t->value()) t->Set(false, false);
  if (engine::ui::Toggle* t = toggles[static_cast<std::size_t>(m)].get()) t->Set(true);
}

void ThingFactoryUI::onToggleChanged() {
  int selected = 0;
  // The toggle turned on names the tab; without one the first tab shows.
  for (std::size_t i = 0; i < toggles.size(); ++i)
    if (engine::ui::Toggle* t = toggles[i].get(); t && t->value()) selected = static_cast<int>(i);
  // The toggle being reported overrides the scan above, so a clicked tab wins while the old one is
  // still on. It has to be on itself: a toggle that reports going off must not bring its page
  // back.
  if (engine::ui::Toggle* cur = engine::ui::Toggle::current)
    if (!cur->object().name().empty())
      for (std::size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i].get() == cur && cur->value()) selected = static_cast<int>(i);
  selectToggleIndex = selected;
  for (std::size_t i = 0; i < xxVTS.size(); ++i)
    if (VerticalToggle* v = xxVTS[i].get())
      if (engine::ui::Sprite* bg = v->Bg.get()) bg->SetSpriteName(static_cast<int>(i) == selected ? kSelectedBg : kNormalBg);
  for (std::size_t k = 0; k < tabContents.size(); ++k)
    if (engine::Object* page = tabContents[k].get()) page->SetActive(static_cast<int>(k) == selected);
}

// Init comes before everything that walks tabContents, since a language change replaces the pages.
// The inventory shows its earlier content until the request is answered.
void ThingFactoryUI::OnOpen(const Values&) {
  UIBasePanel::OnOpen({});
  object().SetActive(true);
  Init();
  if (IPhoneXUIAnchor* anchor = m_LeftAnchor.get(); anchor && IPhoneXUIAnchor::IsIphoneX()) {
    engine::Ref<ThingFactoryUI> self(this);
    anchor->onStart = [self] {
      if (ThingFactoryUI* w = self.get()) w->OnAnchorStart();
    };
  }
  // The window takes no touches of its own: its collider goes one frame after the opening.
  StartRoutine(DropOwnCollider(this));
  PlayCurrencyTweens();
  SetCurrencyLabels();
  RefreshAllToggles();
  for (const auto& [tween, currency] : {std::pair{m_TweenCOCCoin.get(), CommonItemID::CocMoney},
                                        std::pair{m_TweenCollectionCoin.get(), CommonItemID::CollectionCoin}})
    if (tween)
      if (engine::Object* icon = tween->object().Find("icon_wrapper/icon")) UITipHelper::Instance().SetItemTip(icon, currency);
  for (auto& page : tabContents) {
    refreshGrid(page.get());
    refreshContent(page.get());
  }
  auto req = MakeRequest<Request>("game.getBuildingItems", Json::array({AppData::USER_ID}));
  req->bImmediate = true;
  engine::Ref<ThingFactoryUI> self(this);
  req->Do(
      [self](const std::any& ack) {
        // The answer can arrive after the window is gone; the reference is then empty and the
        // answer is dropped.
        ThingFactoryUI* w = self.get();
        if (!w) return;
        if (const Json* j = std::any_cast<Json>(&ack)) w->GetBuildingItems(*j);
      },
      nullptr);
  // The counterpart with false is sent from onCloseComplete, so listeners see the shop as active
  // until closing has finished.
  Messenger::Broadcast(GameMainUIEvent::SetThingFactoryUIActive, Values{true});
}

namespace {
// The currency notices reach the open shop's two labels; other currencies are ignored.
void OnCurrencyChanged(const UserCurrencyChangedData& d) {
  UIController* c = UIModule::Instance().GetUIBase("ThingFactoryUI");
  auto* shop = c ? c->object().GetComponent<ThingFactoryUI>() : nullptr;
  if (!shop) return;
  engine::ui::Label* label = d.type == ItemType::CollectionCoin ? shop->m_LBCollectionCoin.get()
                             : d.type == ItemType::CocMoney     ? shop->m_LBCOCCoin.get()
                                                                : nullptr;
  if (label) label->SetText(std::to_string(d.newCount));
}
}  // namespace

// Runs whenever the object is switched on, so the cells catch up with counts and locks that
// changed while the shop was hidden. Currency notices are heard only until OnDisable.
void ThingFactoryUI::OnEnable() {
  for (auto& page : tabContents) {
    refreshGrid(page.get());
    refreshContent(page.get());
  }
  auto& notices = UserDataManager::Instance().OnCurrencyChangedCallback;
  notices.Remove(&OnCurrencyChanged);  // never two subscriptions
  notices.Add(&OnCurrencyChanged);
}

void ThingFactoryUI::OnDisable() { UserDataManager::Instance().OnCurrencyChangedCallback.Remove(&OnCurrencyChanged); }

// After the wait the window may be destroyed, so the code past co_await uses the reference and not
// the raw pointer.
engine::Routine ThingFactoryUI::DropOwnCollider(ThingFactoryUI* self) {
  engine::Ref<ThingFactoryUI> ref(self);
  co_await engine::NextFrame();
  if (ThingFactoryUI* w = ref.get())
    if (auto* collider = w->object().GetComponent<engine::ui::BoxCollider>()) engine::Destroy(collider);
}

// Plays one swell of the icon, from 1 to 1.3 and back. The ping-pong tween would go on by itself,
// so EndPulse is started to stop it after 2 * 0.5 = 1 second, when the scale is back at 1.
void ThingFactoryUI::PulseIcon(engine::Object* icon) {
  constexpr float kDuration = 0.5f;
  icon->transform().SetLocalScale({0.5f, 0.5f, 1});
  auto* tween = icon->GetComponent<engine::ui::TweenScale>();
  // An existing tween is reused, so repeated jumps to the same cell do not pile up components.
  if (!tween) tween = icon->AddComponent<engine::ui::TweenScale>();
  tween->from = {1, 1, 1};
  tween->to = {1.3f, 1.3f, 1.3f};
  tween->duration = kDuration;
  tween->method = engine::ui::Tween::Method::EaseInOut;
  tween->style = engine::ui::Tween::Style::PingPong;
  tween->animationCurve = engine::Curve({{0, 0, 2, 2}, {1, 1, 0, 0}});
  tween->SetEnabled(true);
  tween->ResetToBeginning();
  tween->PlayForward();
  StartRoutine(EndPulse(engine::Ref<engine::Object>(icon), 2 * kDuration));
}

engine::Routine ThingFactoryUI::EndPulse(engine::Ref<engine::Object> icon, float after) {
  co_await engine::Seconds(after);
  if (!icon) co_return;
  if (auto* tween = icon->GetComponent<engine::ui::TweenScale>()) tween->SetEnabled(false);
  // Frames rarely end exactly on the second, so the scale is set to 1 outright instead of staying
  // slightly off.
  icon->transform().SetLocalScale({1, 1, 1});
}

// Shrinks the anchored part by the share that 100 pixels take of the screen height: at a height of
// 1000 the scale is 900 / 1000 = 0.9. A height of zero is left out because it is the divisor.
void ThingFactoryUI::OnAnchorStart() {
  IPhoneXUIAnchor* anchor = m_LeftAnchor.get();
  const float h = static_cast<float>(engine::Screen::height());
  if (!anchor || h <= 0) return;
  const float s = (h - 100) / h;
  anchor->transform().SetLocalScale({s, s, 1});
}

// Restarts both tweens from the beginning, so the currency display slides in on each opening and
// not just on the first.
void ThingFactoryUI::PlayCurrencyTweens() {
  for (engine::ui::TweenPosition* t : {m_TweenCOCCoin.get(), m_TweenCollectionCoin.get()}) {
    if (!t) continue;
    t->SetEnabled(true);
    t->ResetToBeginning();
    t->PlayForward();
  }
}

void ThingFactoryUI::SetCurrencyLabels() {
  const UserDataManager& user = UserDataManager::Instance();
  if (engine::ui::Label* l = m_LBCOCCoin.get()) l->SetText(std::to_string(user.cocMoney));
  if (engine::ui::Label* l = m_LBCollectionCoin.get()) l->SetText(std::to_string(user.collectionCoin()));
}

// The scroll panels sit one step above the window: a base of 20 puts them at 21. generateList
// collects them in subPanels; a panel left out of that list would not follow the window when its
// depth changes.
void ThingFactoryUI::OnCalcDepth(int baseDepth) {
  UIBasePanel::OnCalcDepth(baseDepth);
  for (auto& p : subPanels)
    if (engine::ui::Panel* panel = p.get()) panel->SetDepth(baseDepth + 1);
}

void ThingFactoryUI::onCloseComplete() {
  UIBasePanel::onCloseComplete();
  Messenger::Broadcast(GameMainUIEvent::SetThingFactoryUIActive, Values{false});
}

// Reached by name through the interface registered in InitPanel. The main screen is told to
// refresh even when no tab is selected.
void ThingFactoryUI::RefreshCurrentToggle() {
  if (selectToggleIndex >= 0 && static_cast<std::size_t>(selectToggleIndex) < vToggles.size())
    if (VerticalToggle* v = vToggles[static_cast<std::size_t>(selectToggleIndex)].get()) v->UpdateHint();
  UIModule::Instance().CallInterface("GameMainUI", "RefreshHint");
}

void ThingFactoryUI::RefreshAllToggles() {
  for (auto& v : vToggles)
    if (VerticalToggle* t = v.get()) t->UpdateHint();
}

// Builds the store-like rows behind the inventory cells, newest first. The map keys must equal the
// names in InventoryTabs, from which the sub tabs were made. Without a store table or a usable row
// in it the map is empty; otherwise all three keys are there, even with empty lists.
std::map<std::string, std::vector<Module_item_storeConfig>> ThingFactoryUI::GetInventoryData(
    const std::vector<BuildingItems>& records) {
  std::map<std::string, std::vector<Module_item_storeConfig>> out;
  auto table = ConfigManager::Instance()->FindTable<Module_item_storeConfig>();
  if (!table) return out;
  // Any row with a positive id serves as the pattern; its columns not overwritten below are
  // carried into each inventory row.
  auto tmpl = std::find_if(table->begin(), table->end(), [](const auto& r) { return r.itemDefId > 0; });
  if (tmpl == table->end()) return out;
  std::vector<BuildingItems> sorted = records;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.updateTime > b.updateTime; });
  std::vector<Module_item_storeConfig> all, plaza, outdoor;
  for (const BuildingItems& r : sorted) {
    const int id = r.itemDefId;
    const bool sold = std::any_of(table->begin(), table->end(), [id](const auto& s) { return s.itemDefId == id; });
    // A piece that is on sale stays listed even at a count of zero, since it can be bought again.
    // One no longer sold is dropped once the player has none.
    if (!sold && ItemProxy::Instance().GetItemCount(id) < 1) continue;
    const auto* building = ConfigManager::Instance()->Find<Bm_buildingConfig>(
        [id](const Bm_buildingConfig& b) { return b.buildingDefId == id; });
    if (!building) continue;
    Module_item_storeConfig row = *tmpl;
    row.itemDefId = id;
    // refreshGrid takes cells with display type 3 as inventory cells and lays their grids out
    // again, so the two values must stay equal.
    row.displayType = 3;
    if (building->position == 2) {
      row.weight = "2_shop_tab_plaza";
      plaza.push_back(row);
    } else {
      row.weight = "outdoor_building";
      outdoor.push_back(row);
    }
    // Each piece is listed twice, here and under its place: one plaza and two outdoor pieces give
    // lists of 3, 1 and 2.
    all.push_back(row);
  }
  out["1_shop_button_all"] = all;
  out["2_shop_button_plaza"] = plaza;
  out["3_shop_button_outdoors"] = outdoor;
  return out;
}

// The answer is an object whose first object-valued member holds the records, so for {"code": 0,
// "7": {"a": {"itemDefId": 5}}} the code is passed over and one record is read. Without such a
// member the inventory keeps what it showed.
void ThingFactoryUI::GetBuildingItems(const Json& answer) {
  if (!answer.is_object()) return;
  // The first player entry; the answer's own members (its code) are not entries.
  auto entry = std::find_if(answer.begin(), answer.end(), [](const Json& v) { return v.is_object(); });
  if (entry == answer.end()) return;
  const Json& first = entry.value();
  std::vector<BuildingItems> records;
  for (const auto& [key, v] : first.items()) {
    if (!v.is_object()) continue;
    BuildingItems b;
    b.itemDefId = v.value("itemDefId", 0);
    b.count = v.value("count", 0);
    // The 0LL default also fixes the type read; a plain 0 would read the time as an int and cut
    // large values.
    b.updateTime = v.value("updateTime", 0LL);
    records.push_back(b);
  }
  if (engine::Object* inv = TabInventory.get())
    if (auto* sec = inv->GetComponent<SecondaryTab>()) sec->SetData(GetInventoryData(records));
  // SetData may have put new cells on the page; refreshContent gives them their drag callbacks,
  // without which they could not be placed.
  if (!tabContents.empty()) {
    refreshGrid(tabContents.back().get());
    refreshContent(tabContents.back().get());
  }
}

// Refreshes the cells' views, then lays the page out again if it is the inventory or holds an
// inventory cell. Store pages stop before the layout, so their scroll position survives a refresh.
void ThingFactoryUI::refreshGrid(engine::Object* page) {
  if (!page) return;
  bool inventory = page == TabInventory.get();
  ForEachCell(page, [&](FactoryThingItem* c) {
    c->RefreshView();
    inventory = inventory || c->displayType() == 3;
  });
  if (!inventory) return;
  for (engine::ui::Grid* g : page->GetComponentsInChildren<engine::ui::Grid>(true)) {
    // Grids with another name are not laid out or scrolled here.
    if (g->object().name() != "Grid") continue;
    g->Reposition();
    if (g->object().parent())
      if (auto* sv = g->object().parent()->GetComponent<engine::ui::ScrollView>()) sv->ResetPosition();
    g->SetEnabled(true);
  }
}

// Connects each cell's drag to the run. The callbacks are assigned, not added, so calling this
// again for the same cells replaces them and does not make a drop count twice.
void ThingFactoryUI::refreshContent(engine::Object* page) {
  ForEachCell(page, [](FactoryThingItem* c) {
    auto* drag = c->object().GetComponent<GameDragDropItem>();
    if (!drag) return;
    const int id = drag->itemDefId;
    engine::Ref<FactoryThingItem> cell(c);
    drag->PushOperationalGrids(OperationalGrids(id, c->decorationDrag));
    // OnPress runs before the check, so a cell reacts to the press even when the drag is refused.
    // Returning false keeps the drag from starting.
    drag->onDragStart = [id, cell] {
      if (FactoryThingItem* f = cell.get()) f->OnPress();
      return ThingFactoryRun::DragStartCheck(id) == 0;
    };
    if (c->decorationDrag) {
      // Walls, floors, doors and decorations are painted on the flower shop's cells.
      drag->onDragOut = [id] { ThingFactoryRun::Instance().onDecorateStart(id); };
      drag->fitsAt = [](int def, const Grid& g, int) { return ThingFactoryRun::Instance().DecorationFits(def, g); };
      // Dividing by a million tells walls and floors from the rest: 20020003 gives 20 and is
      // painted as a run, 23040001 gives 23 and goes to the flower shop as one piece.
      if (id / 1000000 == 20)
        drag->onRelease = [](int def, const Grid& g, int o) { return ThingFactoryRun::Instance().onDecorationRelease(def, g, o); };
      else
        drag->onRelease = [](int def, const Grid& g, int o) { return ThingFactoryRun::Instance().onDecorateFlowerShop(def, g, o); };
      return;
    }
    drag->onDragOut = [id, cell] {
      ThingFactoryRun::Instance().onDragOut(id);
      if (FactoryThingItem* f = cell.get()) TellTutorialDragOut(f->object());
    };
    // The sub type is fixed when the callbacks are set, so the choice between a run and a single
    // placement is not made again at release.
    if (ThingFactoryRun::IsContinuallyDropItem(id))
      drag->onRelease = [](int def, const Grid& g, int o) { return ThingFactoryRun::Instance().OnDropContinuallyRelease(def, g, o); };
    else
      drag->onRelease = [](int def, const Grid& g, int o) { return ThingFactoryRun::Instance().OnDropRelease(def, g, o); };
  });
}

// Shows the item's tab and brings its cell into view. An item without a store row, or one whose
// tab has no button, leaves the shop as it is.
void ThingFactoryUI::Locating(int itemID) {
  auto table = ConfigManager::Instance()->FindTable<Module_item_storeConfig>();
  if (!table) return;
  auto row = std::find_if(table->begin(), table->end(), [itemID](const auto& r) { return r.itemDefId == itemID; });
  if (row == table->end()) return;
  int index = -1;
  // Tabs are matched by the full key, number included, because the key without its number is just
  // the shown text.
  for (std::size_t i = 0; i < vToggles.size(); ++i)
    if (VerticalToggle* v = vToggles[i].get(); v && v->weight == row->weight) index = static_cast<int>(i);
  if (index < 0) return;
  selectToggle(index);
  onToggleChanged();
  engine::Object* page = static_cast<std::size_t>(index) < tabContents.size() ? tabContents[static_cast<std::size_t>(index)].get() : nullptr;
  if (!page) return;
  if (engine::Object* grid = page->Find("Scroll/Grid")) {
    auto* sv = grid->parent() ? grid->parent()->GetComponent<engine::ui::ScrollView>() : nullptr;
    auto* g = grid->GetComponent<engine::ui::Grid>();
    if (sv && g) {
      // MoveRelative counts from the current position, so the view goes back to the start first,
      // and the grid is laid out before its children are counted so that p follows the shown
      // order. Cell 4 at a width of 150 moves the row by -600.
      sv->ResetPosition();
      g->Reposition();
      int p = 0;
      engine::Object* cell = nullptr;
      auto list = g->GetChildList();
      for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->object().name() == std::to_string(itemID)) {
          p = static_cast<int>(i);
          cell = &list[i]->object();
        }
      if (cell && UIJumpHooks::ScaleThingFactoryIcon && UIJumpHooks::ScaleThingFactoryIcon())
        if (engine::Object* icon = cell->Find("Icon")) PulseIcon(icon);
      // The shop's grids are one row: the scroll runs along it.
      sv->MoveRelative({-static_cast<float>(p) * g->cellWidth, 0, 0});
      // Pulls the row back when the move went past its end, as it does for the last cells. If no
      // cell was found p is 0 and the row stays at its start.
      sv->RestrictWithinBounds(true);
    }
  }
  // On a split tab the scrolling is left to SecondaryTab, which gets the sub tab's key along with
  // the item.
  if (row->weight_secondary != SubTabMarker())
    if (auto* sec = page->GetComponent<SecondaryTab>()) sec->Locating(row->weight_secondary, itemID);
}

// The item is stored before the window opens, so that it is already there for whatever reads it
// during opening. Zero or a negative id leaves the stored one unchanged.
void OpenThingFactory(int itemID) {
  if (itemID > 0 && UIJumpHooks::SetItemID) UIJumpHooks::SetItemID(itemID);
  UIModule::Instance().GetWindow("ThingFactoryUI").SetPanelMode(PanelMode::PopUp, false, true).Open();
}

namespace {
// The main screen's part until it exists: the dots are recomputed on each level change of the
// own town, and the build button told.
void OnOwnLevelChanged(const UserLevelChangedData&) {
  HintManager& hints = HintManager::Instance();
  // The dots are recomputed first, because the entrance hint read on the next line should reflect
  // the new level.
  hints.AutoUpdateItemsHint();
  if (hints.EntranceHint) hints.EntranceHint(hints.IsEntranceHint());
}
}  // namespace

// Can be called repeatedly: the level listener is removed before it is added, and the components
// are registered once.
void InstallThingFactoryUI() {
  engine::DeclareMessage("OnStart");  // the tutorial's trigger may listen; no receiver needed
  auto& levels = UserDataManager::Instance().OnUserLevelChangedCallback;
  levels.Remove(&OnOwnLevelChanged);  // installed once however often the map is set up
  levels.Add(&OnOwnLevelChanged);
  // The fallback pair is set together and only while no getter is present, so reads and writes of
  // the jump item use the same store; another owner's hooks are left in place.
  if (!UIJumpHooks::GetItemID) {
    UIJumpHooks::GetItemID = [] { return jumpItemID; };
    UIJumpHooks::SetItemID = [](int id) { jumpItemID = id; };
  }
  auto& r = engine::assets::ComponentRegistry::Global();
  // ThingFactoryUI stands for all three types here: if it is known, the other two are not
  // registered either, so keep them together. The member strings are keys of their own and do not
  // follow when a C++ field is renamed.
  if (r.Find("ThingFactoryUI")) return;
  r.Register<ThingFactoryUI>("ThingFactoryUI")
      .Member("CloseListeners", &ThingFactoryUI::CloseListeners)
      .Member("xxVTS", &ThingFactoryUI::xxVTS)
      .Member("GridContainer", &ThingFactoryUI::GridContainer)
      .Member("tab", &ThingFactoryUI::tab)
      .Member("tabSec", &ThingFactoryUI::tabSec)
      .Member("item", &ThingFactoryUI::item)
      .Member("m_LeftAnchor", &ThingFactoryUI::m_LeftAnchor)
      .Member("m_LBCOCCoin", &ThingFactoryUI::m_LBCOCCoin)
      .Member("m_LBCollectionCoin", &ThingFactoryUI::m_LBCollectionCoin)
      .Member("m_TweenCOCCoin", &ThingFactoryUI::m_TweenCOCCoin)
      .Member("m_TweenCollectionCoin", &ThingFactoryUI::m_TweenCollectionCoin);
  r.Register<SecondaryTab>("SecondaryTab")
      .Member("LeftBtn", &SecondaryTab::LeftBtn)
      .Member("RightBtn", &SecondaryTab::RightBtn)
      .Member("Horitonal", &SecondaryTab::Horitonal)
      .Member("TopIcon", &SecondaryTab::TopIcon)
      .Member("Item", &SecondaryTab::Item)
      .Member("tab", &SecondaryTab::tab)
      .Member("tabParent", &SecondaryTab::tabParent);
  r.Register<FactoryThingItem>("FactoryThingItem")
      .Member("ItemName", &FactoryThingItem::ItemName)
      .Member("ItemDesc", &FactoryThingItem::ItemDesc)
      .Member("ItemCount", &FactoryThingItem::ItemCount)
      .Member("Stock", &FactoryThingItem::Stock)
      .Member("Max", &FactoryThingItem::Max)
      .Member("AffordNum", &FactoryThingItem::AffordNum)
      .Member("Icon", &FactoryThingItem::Icon)
      .Member("DragArrow", &FactoryThingItem::DragArrow)
      .Member("Lock", &FactoryThingItem::Lock)
      .Member("Hint", &FactoryThingItem::Hint)
      .Member("AffordIcon", &FactoryThingItem::AffordIcon);
}
