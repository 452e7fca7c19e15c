#include "src/buildings/construction_ctrller2.h"

#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "src/buildings/building_info.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_building_warehouseConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/game_mode.h"
#include "src/core/server_time.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/thing_updater.h"

using namespace Bellmeadow::Config;

namespace {
std::int64_t Now() { return ServerTime::Instance().ServerSecond(); }
bool IsDepot(int defId) {
  return ConfigManager::Instance()->Find<Bm_building_warehouseConfig>(
             [defId](const Bm_building_warehouseConfig& r) { return r.buildingDefId == defId; }) != nullptr;
}
// The item id and count of one "BBBMMIIIIIIII" cost with behaviour Consume.
void TakeConsumeCost(const std::string& id, int count) {
  if (id.size() < 6 || id.compare(0, 3, "074") != 0 || count <= 0) return;
  try {
    const int item = std::stoi(id.substr(5));
    ItemProxy::Automatic().ReduceItem(item, count);
  } catch (const std::exception&) {
    engine::Log::Warning("building cost \"" + id + "\" unreadable");
  }
}
}  // namespace

ThingUpdater* ConstructionCtrller2::Updater() {
  MapCtrller* map = MapCtrller::I;
  if (!map) return nullptr;
  if (auto* u = map->GetComponent<ThingUpdater>()) return u;
  return map->AddComponent<ThingUpdater>();
}

bool ConstructionCtrller2::Visiting() const { return GameModeSource::Current() == GameMode::Other; }

ConstructionLockInfo ConstructionCtrller2::LockInfo(const PutItem& item) {
  ConstructionLockInfo info;
  const auto& user = UserDataManager::Automatic().user;
  if (item.itemDefId <= 0 || !user) return info;
  info.constructionDefId = item.itemDefId;
  MapCtrller* map = MapCtrller::I;
  if (map && !map->IsBlockUnlock(item.startGrid(), item.endGrid())) {
    info.lockType = ConstructionLockType::Block;
    return info;
  }
  const int id = item.itemDefId;
  const auto* def =
      ConfigManager::Instance()->Find<Module_item_defConfig>([id](const Module_item_defConfig& r) { return r.itemDefId == id; });
  if (!def || user->level < def->unlockLv) {
    info.lockType = ConstructionLockType::Level;
    if (def) info.requireLevel = def->unlockLv;
    return info;
  }
  const auto* chain = BuildingChain::GetUpgradeInfoById(id);
  if (chain && user->level >= chain->playerLevel) {
    info.lockType = ConstructionLockType::Unlock;
    info.constructionDefId = -1;
    return info;
  }
  info.lockType = ConstructionLockType::Construction;
  if (chain) info.requireLevel = chain->playerLevel;
  return info;
}

ConstructionState ConstructionCtrller2::CurrentState() const {
  ConstructionStateInputs in;
  in.lock = lockInfo_.lockType;
  in.prev = prevUpgradeInfo_;
  in.current = upgradeInfo_;
  const Vo::Building* b = Item.buidlingInfo ? Item.buidlingInfo->building.get() : nullptr;
  in.effectiveTime = b ? b->effectiveTime : 0;
  in.ribbonCut = b && b->cutRibbon == 1;
  in.needPaint = needPaint_;
  in.needRepair = needRepair_;
  in.canAutoUpgrade = !IsDepot(Item.itemDefId);
  in.now = Now();
  return DeriveConstructionState(in);
}

bool ConstructionCtrller2::IsCanGoGoGo() const {
  return upgradeInfo_ && CurrentState() == ConstructionState::Finish && !BuildingChain::HaveNextLevel(upgradeInfo_);
}

void ConstructionCtrller2::RefreshState() {
  upgradeInfo_ = BuildingChain::GetUpgradeInfoById(Item.itemDefId);
  prevUpgradeInfo_ = BuildingChain::GetPrevBuildingInfo(Item.itemDefId);
  // A depot levels up from its window, never by the paint or repair click.
  const bool depot = IsDepot(Item.itemDefId);
  needPaint_ = !depot && NeedsPaint(upgradeInfo_);
  needRepair_ = !depot && NeedsRepair(upgradeInfo_);
  lockInfo_ = LockInfo(Item);
  isRibbonCutting_ = false;
  isCountdown_ = false;
  current_ = ConstructionState::None;
  ChangeState(CurrentState(), false);
}

void ConstructionCtrller2::ChangeState(ConstructionState s, bool dontChangeSameState) {
  if (s == ConstructionState::None || s == ConstructionState::Max) return;
  if (dontChangeSameState && s == current_) return;
  if (s == ConstructionState::Construct || s == ConstructionState::Upgrade || s == ConstructionState::AutoUpgrade) {
    const Vo::Building* b = Item.buidlingInfo ? Item.buidlingInfo->building.get() : nullptr;
    if (b && Now() < b->effectiveTime) {
      isCountdown_ = true;
      if (ThingUpdater* u = Updater()) u->AddConstruction(this);
    }
  }
  current_ = s;
  state = s;
  EnterState(s);
}

void ConstructionCtrller2::EnterState(ConstructionState s) {
  switch (s) {
    case ConstructionState::AutoUpgrade:
      SendUpgrade();
      break;
    case ConstructionState::RibbonCutting:
      engine::Notices::Publish("Thing.RibbonCutting");
      break;
    case ConstructionState::Finish:
      engine::Notices::Publish("Thing.Finish");
      break;
    default:
      break;
  }
}

void ConstructionCtrller2::EndState(ConstructionState s) {
  if (s == ConstructionState::Construct || s == ConstructionState::Upgrade)
    ChangeState(CurrentState(), false);
  else if (s == ConstructionState::RibbonCutting)
    RibbonCuttingEnd();
}

void ConstructionCtrller2::Tick() {
  ThingCtrller::Tick();
  if (!isCountdown_) return;
  if (SecondsLeft() > 0) return;
  isCountdown_ = false;
  if (ThingUpdater* u = Updater()) u->RemoveConstruction(this, false);
  EndState(current_);
}

long long ConstructionCtrller2::SecondsLeft() const {
  if (!isCountdown_ || !Item.buidlingInfo || !Item.buidlingInfo->building) return 0;
  const std::int64_t left = Item.buidlingInfo->building->effectiveTime - Now();
  return left > 0 ? left : 0;
}

void ConstructionCtrller2::OnDestroy() {
  if (MapCtrller* map = MapCtrller::I)
    if (auto* u = map->GetComponent<ThingUpdater>()) u->RemoveConstruction(this, true);
}

std::string ConstructionCtrller2::OnClicked() {
  switch (current_) {
    case ConstructionState::Construct:
    case ConstructionState::Upgrade:
      return isCountdown_ ? "speedup " + std::to_string(SpeedUpCost()) : "";
    case ConstructionState::RibbonCutting:
      SendRibbonCutting();
      return "ribbon";
    case ConstructionState::NeedPaint:
      return SendUpgrade() ? "painted" : "";
    case ConstructionState::NeedRepair:
      return SendUpgrade() ? "repaired" : "";
    default:
      return "";
  }
}

bool ConstructionCtrller2::SendUpgrade() {
  BuildingInfo* info = Item.buidlingInfo;
  if (!info || !info->building || !upgradeInfo_) return false;
  const int next = upgradeInfo_->upgradeBuildingId;
  if (!BuildingChain::HaveNextLevel(upgradeInfo_)) return false;
  BuildingProxy& proxy = BuildingProxy::Automatic();
  if (!proxy.GetBuidlingByGrid(info->startGrid, info->layer())) return false;
  const BuildingChain::Row* left = upgradeInfo_;
  Vo::Building& b = *info->building;
  b.effectiveTime = static_cast<std::int32_t>(Now() + left->upgradeTime);
  b.status = 0;
  const BuildingChain::Row* nextRow = BuildingChain::GetUpgradeInfoById(next);
  b.cutRibbon = nextRow && !nextRow->cutRibbon ? 1 : 0;
  const Grid start = info->startGrid;
  const int layer = info->layer();
  BuildingInfo* advanced = proxy.UpgradeBuilding(info, next);
  if (!advanced) return false;
  Item.buidlingInfo = advanced;
  Item.itemDefId = next;
  if (MapCtrller* map = MapCtrller::I)
    if (ThingOnMap* e = map->EntryOf(this)) e->UpdateItem(Item);
  if (!Visiting()) {
    SendRequest(std::make_shared<BuildingUpgradeReq>(AppData::USER_ID, start, layer, Now()));
    TakeConsumeCost(left->upgradeItemId_1, left->upgradeItemCount_1);
    TakeConsumeCost(left->upgradeItemId_2, left->upgradeItemCount_2);
    TakeConsumeCost(left->upgradeItemId_3, left->upgradeItemCount_3);
    TryAddUpgradeRewards();
  }
  RefreshState();
  return true;
}

void ConstructionCtrller2::TryAddUpgradeRewards() {
  BuildingInfo* info = Item.buidlingInfo;
  if (!info || !info->building || Visiting()) return;
  const BuildingChain::Row* reached = BuildingChain::GetUpgradeInfoById(info->defId());
  if (!reached) return;
  if (reached->cutRibbon && info->building->cutRibbon == 0) return;
  if (reached->exp > 0) UserDataManager::Instance().AddUserExp(reached->exp, false, true, true);
}

void ConstructionCtrller2::SendRibbonCutting() {
  if (isRibbonCutting_ || !Item.buidlingInfo || Visiting()) return;
  isRibbonCutting_ = true;
  auto req = std::make_shared<BuildingCutRibbonReq>(AppData::USER_ID, Item.buidlingInfo->startGrid,
                                                    Item.buidlingInfo->layer(), Now());
  engine::Ref<ConstructionCtrller2> self(this);
  req->Do(
      [self](const std::any&) {
        if (ConstructionCtrller2* c = self.get()) c->EndState(ConstructionState::RibbonCutting);
      },
      [self](int code, const std::string& msg) {
        engine::Log::Warning("building.cutRibbon refused: " + std::to_string(code) + " " + msg);
        if (ConstructionCtrller2* c = self.get()) c->isRibbonCutting_ = false;
      });
}

void ConstructionCtrller2::RibbonCuttingEnd() {
  if (Item.buidlingInfo && Item.buidlingInfo->building) Item.buidlingInfo->building->cutRibbon = 1;
  isRibbonCutting_ = false;
  TryAddUpgradeRewards();
  ChangeState(CurrentState(), false);
}

int ConstructionCtrller2::SpeedUpCost() const {
  if (!isCountdown_ || !prevUpgradeInfo_) return 0;
  return GemSpeedupProxy::Instance().GetGemSpeedupInfo(prevUpgradeInfo_->coolDownId)->GetCost(SecondsLeft());
}

std::string ConstructionCtrller2::PaySpeedUp() {
  if (!isCountdown_ || !Item.buidlingInfo || !Item.buidlingInfo->building) return "nothing counts down";
  if (Visiting()) return "not in a visited town";
  const int cost = SpeedUpCost();
  const auto& pay = UserDataManager::Instance().userPayment;
  if (!pay || pay->money < cost) {
    engine::Notices::Publish("RechargePanel.Opened");
    return "not enough diamonds";
  }
  SendRequest(std::make_shared<BuildingPayForSpeedUpReq>(AppData::USER_ID, Item.buidlingInfo->startGrid,
                                                         Item.buidlingInfo->layer(), cost, Now()));
  Item.buidlingInfo->building->effectiveTime = static_cast<std::int32_t>(Now());
  UserDataManager::Instance().AddCurrency(ItemType::Gem, -cost, false);
  Tick();
  return "";
}
