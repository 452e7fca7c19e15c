#include "src/production/production_ctrllers.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/buildings/building_info.h"
#include "src/core/feature_events.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/user_data_manager.h"
#include "src/map/put_item.h"
#include "src/production/building_workmen_handler.h"
#include "src/production/mine.h"
#include "src/production/workmen_proxy.h"
#include "src/ui/window/ui_module.h"

namespace {
const std::string* const kEvents[] = {&BuildingWorkmenEvent::AddProduceToSlotSuccess, &BuildingWorkmenEvent::CompleteOneProduct,
                                      &BuildingWorkmenEvent::HarvestProductSuccess,
                                      &BuildingWorkmenEvent::SkipProduceTimeSuccess};

std::string GridIdOf(const BuildingInfo& b) {
  return b.ground && !b.ground->gridId.empty() ? b.ground->gridId : ServerGridId(b.startGrid);
}

// The child `name` of `parent`, made when the template has none.
engine::Object* Child(engine::Object& parent, const std::string& name) {
  if (engine::Object* o = parent.Find(name)) return o;
  return engine::Object::Create(name, &parent);
}

template <class T>
T* Arg(const Values& p, std::size_t i) {
  if (i >= p.size()) return nullptr;
  if (auto* v = std::any_cast<T*>(&p[i])) return *v;
  return nullptr;
}
}  // namespace

// ---- bubble ----
void BuildingWorkmenBubble::OnClicked() {
  if (!produce || !myBuildingWorkmen) return;
  if (UIModule::Instance().IsOpen("ManipulateUI")) UIModule::Instance().CloseWindow("ManipulateUI");
  Messenger::Broadcast(BuildingWorkmenEvent::HarvestProduct, {produce, myBuildingWorkmen->startGrid});
}

std::string BuildingWorkmenBubble::Describe() const {
  return "bubble " + std::to_string(itemDefId) + (count >= 2 ? " x" + std::to_string(count) : "");
}

// ---- workshop / workbench ----
BuildingWorkmenInfo* BuildingWorkmenCtrller::workmenInfo() const {
  if (!Item.buidlingInfo) return nullptr;
  return BuildingWorkmenProxy::Automatic().GetBuildingWorkmenInfo(GridIdOf(*Item.buidlingInfo), false);
}

bool BuildingWorkmenCtrller::needPlay() const {
  BuildingWorkmenInfo* w = workmenInfo();
  return w && w->slotQueue->isWorking();
}

void BuildingWorkmenCtrller::Subscribe() {
  if (subscribed_) return;
  subscribed_ = true;
  for (const std::string* e : kEvents) {
    Messenger::AddListener(*e, CallbackDelegate::Bind(this, &BuildingWorkmenCtrller::OnEvent));
    Messenger::MarkAsPermanent(*e);
  }
}

void BuildingWorkmenCtrller::OnDestroy() {
  if (subscribed_)
    for (const std::string* e : kEvents) Messenger::RemoveListener(*e, CallbackDelegate::Bind(this, &BuildingWorkmenCtrller::OnEvent));
  subscribed_ = false;
  ConstructionCtrller2::OnDestroy();
}

bool BuildingWorkmenCtrller::Concerns(const std::string& name, const Values& args) const {
  const BuildingInfo* mine = Item.buidlingInfo;
  if (!mine) return false;
  if (name == BuildingWorkmenEvent::CompleteOneProduct) {
    auto* s = Arg<BuildingWorkmenSlotInfo>(args, 0);
    return s && IsLiveSlot(s) && s->workmenInfo->myBuidlingInfo == mine;
  }
  if (name == BuildingWorkmenEvent::SkipProduceTimeSuccess) return Arg<BuildingInfo>(args, 0) == mine;
  auto* w = Arg<BuildingWorkmenInfo>(args, 0);
  return w && w == workmenInfo() && w->myBuidlingInfo == mine;
}

void BuildingWorkmenCtrller::OnEvent(const std::string& name, const Values& args) {
  if (!Concerns(name, args)) return;
  if (name == BuildingWorkmenEvent::AddProduceToSlotSuccess) {
    UpdateAnimation();
  } else if (name == BuildingWorkmenEvent::CompleteOneProduct) {
    UpdateAnimation();
    UpdateBubbles();
  } else if (name == BuildingWorkmenEvent::HarvestProductSuccess) {
    UpdateBubbles();
  }
}

void BuildingWorkmenCtrller::RefreshState() {
  // A moved producer keeps its record: the proxy is keyed by the start cell.
  if (Item.buidlingInfo) {
    const std::string grid = GridIdOf(*Item.buidlingInfo);
    if (!lastGrid_.empty() && lastGrid_ != grid)
      BuildingWorkmenProxy::Automatic().MoveBuilding(lastGrid_, grid, Item.buidlingInfo->defId());
    lastGrid_ = grid;
  }
  ConstructionCtrller2::RefreshState();
  Subscribe();
  if (state == ConstructionState::Finish && DataManager::Available())
    if (BuildingWorkmenInfo* w = workmenInfo()) Messenger::Broadcast(BuildingWorkmenEvent::FlushSlotTimer, {w});
  UpdateBubbles();
  UpdateAnimation();
}

std::vector<BuildingWorkmenSlotProduceInfo*> BuildingWorkmenCtrller::bubbles() const {
  auto done = BuildingWorkmenProxy::Automatic().GetDoneProduces(workmenInfo());
  if (done.size() > kBubbleCells) done.resize(kBubbleCells);
  return done;
}

void BuildingWorkmenCtrller::UpdateBubbles() {
  engine::Object* list = Child(object(), bubbleName);
  const auto done = bubbles();
  for (int i = 0; i < kBubbleCells; ++i) {
    engine::Object* cell = Child(*list, "Bubble_" + std::to_string(i));
    auto* b = cell->GetComponent<BuildingWorkmenBubble>();
    if (!b) b = cell->AddComponent<BuildingWorkmenBubble>();
    const bool has = i < static_cast<int>(done.size());
    b->produce = has ? done[static_cast<std::size_t>(i)] : nullptr;
    b->myBuildingWorkmen = Item.buidlingInfo;
    b->itemDefId = has && done[static_cast<std::size_t>(i)]->produceConfig
                       ? done[static_cast<std::size_t>(i)]->produceConfig->iconEntity.itemDefId
                       : 0;
    b->count = has && done[static_cast<std::size_t>(i)]->produces.size() >= 2
                   ? done[static_cast<std::size_t>(i)]->produces.front().count()
                   : 0;
    cell->SetActive(has);
  }
}

void BuildingWorkmenCtrller::UpdateAnimation() {
  const bool w = needPlay();
  const bool start = w && animation_ != "start" && animation_ != "working";
  const bool off = !w && animation_ == "working";
  const bool idle = state == ConstructionState::Finish && !start && !w && !off;
  if (idle) animation_ = "idle";
  else if (start || w) animation_ = "working";  // "start" once, then "working" looping
  else if (off) animation_ = "off";
  else if (state != ConstructionState::Finish) animation_.clear();
}

std::string BuildingWorkmenCtrller::OnClicked() {
  if (state != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  BuildingWorkmenInfo* w = workmenInfo();
  if (!w || !Item.buidlingInfo) return "";
  // A visitor may look, never harvest.
  if (BuildingWorkmenSlotProduceInfo* p = DataManager::Available() ? BuildingWorkmenProxy::Automatic().GetCanHarvestProduce(w) : nullptr) {
    Messenger::Broadcast(BuildingWorkmenEvent::HarvestProduct, {p, Item.buidlingInfo->startGrid});
    return "harvest";
  }
  Messenger::Broadcast(BuildingWorkmenEvent::OpenPanel, {Item.buidlingInfo});
  return "open";
}

long long BuildingWorkmenCtrller::SecondsLeft() const {
  if (const long long base = ConstructionCtrller2::SecondsLeft(); base > 0) return base;
  BuildingWorkmenInfo* w = state == ConstructionState::Finish ? workmenInfo() : nullptr;
  if (!w) return 0;
  auto shown = w->slotQueue->CanShowSlots();
  if (shown.empty()) return 0;
  const BuildingWorkmenSlotProduceInfo* p = shown.front()->workingProduce();
  if (!p) return 0;
  const long long left = static_cast<long long>(p->endTime) - WorkmenNow();
  return left > 0 ? left : 0;
}

std::string BuildingWorkmenCtrller::CellNote() const {
  BuildingWorkmenInfo* w = workmenInfo();
  if (!w) return {};
  std::string out = " slots";
  for (BuildingWorkmenSlotInfo* s : w->slotQueue->CanShowSlots()) {
    out += " " + std::to_string(s->slotId) + ":" + SlotStateName(s->slotState());
    if (auto* p = s->workingProduce(); p && p->produceConfig) out += "(" + std::to_string(p->produceConfig->config->produceId()) + ")";
  }
  const auto b = bubbles();
  out += " bubbles " + std::to_string(b.size());
  for (auto* p : b)
    if (p->produceConfig) out += " " + std::to_string(p->produceConfig->iconEntity.itemDefId);
  if (!animation_.empty()) out += " anim " + animation_;
  return out;
}

// ---- mine ----
void MineCtrller::RefreshState() {
  ConstructionCtrller2::RefreshState();
  MineProxy& p = MineProxy::Automatic();
  engine::Ref<MineCtrller> self(this);
  auto cb = [self] {
    if (MineCtrller* m = self.get()) m->FinishedMine();
  };
  if (p.InfoData)
    p.RefreshDropItems = cb;
  else
    p.InitInfoData(Item.itemDefId, cb);
  RefreshAnimation();
  RefreshBubbles();
}

void MineCtrller::OnDestroy() { ConstructionCtrller2::OnDestroy(); }

void MineCtrller::ShowMinePanel() { Messenger::Broadcast(MineEvent::OpenMinePanel, {this}); }

void MineCtrller::FinishedMine() {
  RefreshAnimation();
  RefreshBubbles();
}

void MineCtrller::RefreshAnimation() { animation_ = MineProxy::Automatic().NeedPlayWorkingAnim ? "working" : "idle"; }

void MineCtrller::RefreshBubbles() {
  engine::Object* list = Child(object(), bubbleList);
  MineInfo* info = MineProxy::Automatic().InfoData.get();
  for (int i = 0; i < kBubblePlaces; ++i) {
    engine::Object* b = Child(*list, "children_" + std::to_string(i));
    const bool show = info && i < static_cast<int>(info->Rewards.size()) && info->Rewards[static_cast<std::size_t>(i)] &&
                      info->Rewards[static_cast<std::size_t>(i)]->itemDefId > 0;
    b->SetActive(show);
  }
}

bool MineCtrller::HavestAllProduct() {
  if (!DataManager::Available()) return false;
  MineProxy& own = MineProxy::Instance();
  if (!own.InfoData) return false;
  std::vector<EntityData> list;
  for (const auto& r : own.InfoData->Rewards)
    if (r) list.push_back(*r);
  if (list.empty()) return false;
  if (!EntityManager::Instance().Checks(list, EntityParam())) return false;  // the checker tells why
  EntityParam param;
  EntityManager::Instance().Do(list, param);
  const auto* row = MineDropRow(MineProxy::Automatic().CurConsumeItemId);
  for (auto& r : own.InfoData->Rewards) {
    own.isWorking = false;
    if (r && row && row->exp > 0) UserDataManager::Instance().AddUserExp(row->exp, true, true, true);
    r.reset();
  }
  RefreshBubbles();
  Messenger::Broadcast(MineEvent::ReceiveMine);
  return true;
}

std::string MineCtrller::OnClicked() {
  if (state != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  if (!DataManager::Available()) return "";
  if (MineProxy::Instance().AvailableRewordCount() > 0) return HavestAllProduct() ? "collect" : "";
  if (!MineProxy::Instance().isWorking) {
    ShowMinePanel();
    return "open";
  }
  return "";
}

std::string MineCtrller::CellNote() const {
  MineProxy& p = MineProxy::Automatic();
  std::string out = " drops " + std::to_string(p.AvailableRewordCount());
  if (p.InfoData)
    for (const auto& r : p.InfoData->Rewards)
      if (r) out += " " + std::to_string(r->itemDefId);
  if (p.isWorking) out += " working";
  return out + " anim " + animation_;
}

void InstallProductionCtrllers() {
  static bool done = false;
  if (done) return;
  done = true;
  MapCtrller::AddCtrllerFactory([](engine::Object& o, const PutItem& item) -> ThingCtrller* {
    if (!item.buidlingInfo || item.isFlowerShop) return nullptr;
    if (item.itemDefId == MineConst::MineBuildingId || (item.buidlingInfo->building && MineProxy::Instance().InfoData &&
                                                         MineProxy::Instance().InfoData->BuildngInfo == item.buidlingInfo))
      return o.AddComponent<MineCtrller>();
    const int type = item.itemDefId / 1000000;
    if ((type == 25 || type == 27) && WorkmenUtility::GetWorkmenConfig(item.itemDefId)) return o.AddComponent<BuildingWorkmenCtrller>();
    return nullptr;
  });
}
