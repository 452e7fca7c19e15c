#include "src/farm/farm_windows.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/assets/component_registry.h"
#include "src/config/config_manager.h"
#include "src/core/time_string_format.h"
#include "src/core/messenger.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/data/entity.h"
#include "src/data/item_proxy.h"
#include "src/farm/farm_actions.h"
#include "src/map/map_feedback.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"

using namespace Bellmeadow::Config;

namespace {
std::string Text(const std::string& id) { return UIText::GetTextByConfigId(id); }
std::string NameOf(int itemDefId) {
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(itemDefId);
  return Text(info && info->itemDef ? info->itemDef->name : "item_" + std::to_string(itemDefId) + "_name");
}
// The answer of an action for the player: nothing when done, else a toast of its text.
void Tell(const std::string& why) {
  if (why.empty()) return;
  const std::string text = Text(why);
  if (!text.empty() && text != why) MapFeedback::Toast(why);
}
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

std::vector<std::pair<int, int>> SeedsFor(int landType) {
  std::vector<std::pair<int, int>> out;
  auto rows = ConfigManager::Instance()->FindTable<Bm_plant_cropConfig>();
  if (!rows) return out;
  for (const auto& r : *rows)
    if (r.type == landType) out.emplace_back(r.seedId, ItemProxy::Instance().GetItemCount(r.seedId));
  return out;
}

int SeedsPerPage(float clipWidth, float cellWidth) {
  if (cellWidth <= 0) return 1;
  return std::max(1, static_cast<int>(std::floor(clipWidth / cellWidth)));
}

void OpenPlantUI(int landType, BuildableObject* target, ThingCtrller* ctrl) {
  FarmWindowLog::Entries().push_back("PlantUI " + std::to_string(landType) + (target ? " target" : " empty"));
  UIModule::Instance().OpenWindow("PlantUI", {landType, target, 0, ctrl});
}

void OpenTreeUI(TreeInfo* tree, TreeCtrller* ctrl) {
  FarmWindowLog::Entries().push_back(std::string("TreeUI ") + (tree ? TreeStatusName(tree->GetStatus()) : "none"));
  UIModule::Instance().OpenWindow("TreeUI", {tree, ctrl});
}


// ---- PlantUI ----
void PlantUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Progress/QuickBtn"), [](PlantUI* w) { w->QuickClick(); });
  OnClick(this, object().Find("Scissors/Scissor"), [](PlantUI* w) { w->ScissorClick(); });
  SetLabelText(&object(), "Menu/Title", Text("plant_menu_title"));
  SetLabelText(&object(), "Progress/QuickBtn/Label", Text("plant_speedup"));
  SetLabelText(&object(), "Scissors/Scissor/Label", Text("plant_harvest"));
}

BuildableObject* PlantUI::Target() const {
  if (isTree) return TreeProxy::Automatic().GetTree(cell);
  return PlantProxy::Automatic().GetPlant(cell);
}

void PlantUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen({});
  if (!param.empty())
    if (const int* t = std::any_cast<int>(&param[0])) landType = *t;
  BuildableObject* target = Arg<BuildableObject>(param, 1);
  ThingCtrller* ctrl = Arg<ThingCtrller>(param, 3);
  isTree = target && target->IsTree();
  if (target) cell = target->startGrid();
  else if (ctrl) cell = ctrl->Item.startGrid();
  if (!target) Show(View::Menu);
  else if (target->Status() == BuildableObject::ObjectStatus::Running) Show(View::Progress);
  else if (target->Status() == BuildableObject::ObjectStatus::Completed) Show(View::Scissors);
  else Show(isTree ? View::None : View::Menu);
}

void PlantUI::Show(View v) {
  view = v;
  SetPathActive(&object(), "Menu", v == View::Menu);
  SetPathActive(&object(), "Progress", v == View::Progress);
  SetPathActive(&object(), "Scissors", v == View::Scissors);
  if (v == View::Menu) FillMenu();
  if (v == View::Progress) FillProgress();
  if (v == View::Scissors) {
    BuildableObject* t = Target();
    SetLabelText(&object(), "Scissors/Name", t && t->itemInfo() ? NameOf(t->itemInfo()->itemDefId) : "");
  }
}

void PlantUI::FillMenu() {
  engine::Object* grid = object().Find("Menu/Grid");
  if (!grid) return;
  for (const auto& c : grid->children()) c->SetActive(false);
  int n = 0;
  for (auto [seed, count] : SeedsFor(landType)) {
    const std::string name = "Seed_" + std::to_string(seed);
    engine::Object* cellObj = grid->Find(name);
    if (!cellObj) {
      cellObj = engine::Object::Create(name, grid);
      cellObj->SetLayer(5);
      cellObj->AddComponent<engine::ui::BoxCollider>()->size = {100, 100, 0};
      for (const char* child : {"Name", "Count"}) {
        engine::Object* l = engine::Object::Create(child, cellObj);
        l->SetLayer(5);
        l->AddComponent<engine::ui::Label>();
      }
      const int id = seed;
      OnClick(this, cellObj, [id](PlantUI* w) { w->SowClick(id); });
    }
    cellObj->SetActive(true);
    cellObj->transform().SetLocalPosition({static_cast<float>(-120 + 120 * n), 0, 0});
    SetLabelText(cellObj, "Name", NameOf(seed));
    SetLabelText(cellObj, "Count", std::to_string(count));
    ++n;
  }
}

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
  if (view != View::Progress) return;
  tick_ += engine::Time::deltaTime();
  if (tick_ < 1.f) return;
  tick_ = 0;
  BuildableObject* t = Target();
  // Ripe while the window is open: it turns to the scissors.
  if (!t || t->RemainingProgressTime() < 1) Show(t ? View::Scissors : View::None);
  else FillProgress();
}

void PlantUI::SowClick(int seedId) {
  LandCtrller* field = LandAt(cell);
  const std::string why = Farm::TryPlant(seedId, field);
  Tell(why);
  if (why.empty()) UIModule::Instance().CloseWindow("PlantUI");
  else FillMenu();
}

void PlantUI::QuickClick() {
  BuildableObject* t = Target();
  if (!t) return;
  if (isTree) {
    TreeCtrller* c = TreeAt(cell);
    const std::string why = Farm::SpeedUpTree(c);
    Tell(why);
    if (why.empty()) OpenPlantUI(t->Type(), TreeProxy::Automatic().GetTree(cell), c);
    return;
  }
  FlowerCtrller* crop = FlowerAt(cell);
  FlowerCtrller* next = nullptr;
  const std::string why = Farm::SpeedUpCrop(crop, &next);
  Tell(why);
  if (!why.empty()) return;
  // The chain carries on to the next growing crop; else this one shows its scissors.
  if (next) {
    if (PlantInfo* p = next->plant()) OpenPlantUI(p->cropConfig() ? p->cropConfig()->type : 0, p, next);
  } else {
    Show(View::Scissors);
  }
}

void PlantUI::ScissorClick() {
  std::string why;
  if (isTree) why = Farm::HarvestTree(TreeAt(cell));
  else why = Farm::HarvestCrop(FlowerAt(cell));
  Tell(why);
  UIModule::Instance().CloseWindow("PlantUI");
}

std::string PlantUI::Describe() const {
  switch (view) {
    case View::Menu: return "PlantUI seed menu " + std::to_string(landType);
    case View::Progress: return "PlantUI progress " + GridText(cell);
    case View::Scissors: return "PlantUI scissors " + GridText(cell);
    default: return "PlantUI nothing";
  }
}

// ---- TreeUI ----
void TreeUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("AxeRoot/Axe"), [](TreeUI* w) { w->Tool("axe"); });
  OnClick(this, object().Find("SeekHelpAndAxeRoot/Seek"), [](TreeUI* w) { w->Tool("help"); });
  OnClick(this, object().Find("SeekHelpAndAxeRoot/AxeAlongWithSeek"), [](TreeUI* w) { w->Tool("axe"); });
  OnClick(this, object().Find("KettleRoot/Kettle"), [](TreeUI* w) { w->Tool("water"); });
  SetLabelText(&object(), "SeekHelpAndAxeRoot/Seek/Label", Text("tree_call_for_help"));
  SetLabelText(&object(), "KettleRoot/Kettle/Label", Text("tree_water"));
}

void TreeUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen({});
  if (TreeInfo* t = Arg<TreeInfo>(param, 0)) cell = t->startGrid();
  Refresh();
}

void TreeUI::Refresh() {
  for (const char* g : {"AxeRoot", "SeekHelpAndAxeRoot", "KettleRoot", "ScissorsRoot"}) SetPathActive(&object(), g, false);
  shown.clear();
  TreeInfo* t = TreeProxy::Automatic().GetTree(cell);
  if (!t || t->GetStatus() != TreeStatus::DieAway) return;
  SetLabelText(&object(), "Title", Text("tree_dead_title"));
  if (!DataManager::Available()) {
    if (t->tree.canRevive > 0) shown = "KettleRoot";
  } else if (t->tree.reviveCount < 1 || t->IsTreeReviveUserValid() || t->IsMarkAsRequestSent()) {
    shown = "AxeRoot";
  } else {
    shown = "SeekHelpAndAxeRoot";
  }
  if (shown.empty()) return;
  SetPathActive(&object(), shown, true);
  // The axe shows how many of the removal item the player owns.
  const int axes = t->config ? ItemProxy::Instance().GetItemCount(EntityData(t->config->removeItemId, 1).itemDefId) : 0;
  const std::string axe = Text("tree_axe") + " " + std::to_string(axes);
  SetLabelText(&object(), "AxeRoot/Axe/Label", axe);
  SetLabelText(&object(), "SeekHelpAndAxeRoot/AxeAlongWithSeek/Label", axe);
}

void TreeUI::Tool(const std::string& tool) {
  TreeCtrller* c = TreeAt(cell);
  std::string why;
  if (tool == "axe") why = Farm::ClearTree(c);
  else if (tool == "help") why = Farm::CallForHelp(c);
  else if (tool == "water") why = Farm::WaterTree(c);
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
}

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
  if (flowers.empty()) {
    UIModule::Instance().CloseWindow("TheNewFlowerPanel");
    return;
  }
  for (int i = 0; i < kRows; ++i) {
    const std::string row = "Bkgnd/Table/Row" + std::to_string(i);
    const bool on = static_cast<std::size_t>(i) < flowers.size();
    SetPathActive(&object(), row, on);
    if (!on) continue;
    shown.push_back(flowers[static_cast<std::size_t>(i)]);
    SetLabelText(&object(), row + "/NameTxt", NameOf(flowers[static_cast<std::size_t>(i)]));
  }
}

void TheNewFlowerPanel::onClose() {
  UIBasePanel::onClose();
  Messenger::Broadcast("GameMainUIEvent:RefreshBtnsVisible");
  for (int id : shown) Messenger::Broadcast("userinfomainuievent:addhandbookanim", {id});
}

void InstallFarmWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("PlantUI")) return;
  r.Register<PlantUI>("PlantUI").Member("CloseListeners", &PlantUI::CloseListeners);
  r.Register<TreeUI>("TreeUI").Member("CloseListeners", &TreeUI::CloseListeners);
  r.Register<ThanksLetter>("ThanksLetter");
  r.Register<TheNewFlowerPanel>("TheNewFlowerPanel").Member("CloseListeners", &TheNewFlowerPanel::CloseListeners);
}
