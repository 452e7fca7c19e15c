#include "src/buildings/depot_handler.h"

#include "engine/core/log.h"
#include "engine/world/map_camera.h"
#include "src/buildings/building_chain.h"
#include "src/buildings/building_info.h"
#include "src/buildings/depot_proxy.h"
#include "src/buildings/depot_windows.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/game_mode.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_geometry.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
template <class T>
T* Arg(const Values& v, std::size_t i = 0) {
  if (v.size() <= i) return nullptr;
  if (T* const* p = std::any_cast<T*>(&v[i])) return *p;
  return nullptr;
}
int DepotPlayerLevel() {
  const auto& user = UserDataManager::Automatic().user;
  return user ? user->level : 0;
}
// The screen point of a cell of the town; the origin without a map camera.
engine::Vec3 CellOnScreen(const Grid& g) {
  MapCtrller* map = MapCtrller::I;
  auto* cam = map ? map->camera() : nullptr;
  if (!cam) return {};
  const engine::Vec2 w = MapMath::Grid2WorldPosition(g);
  return cam->WorldToScreenPoint({w.x, w.y, 0});
}
DepotInfo* DepotOf(BuildingInfo* info) {
  return info && info->buildingConfig ? DepotProxy::Automatic().GetDepotByBuildingId(info->buildingConfig->buildingDefId)
                                      : nullptr;
}
}  // namespace

DepotHandler::DepotHandler() { RegistEvent<DepotEvent>(); }

BuildingInfo* DepotHandler::openInfo() const {
  // The record may have gone with a town load; only a record the data still holds is used.
  if (!openInfo_) return nullptr;
  for (BuildingInfo* b : BuildingProxy::Automatic().All())
    if (b == openInfo_) return b;
  return nullptr;
}

void DepotHandler::OpenStoragePanel(DepotInfo* depot) {
  if (!depot) return;
  UIModule::Instance().GetWindow(WindowName::sDepotPanel).Open({depot, depot->containItemsByLevel(DepotPlayerLevel())});
}

void DepotHandler::openStorageUpgradePanel(DepotInfo* depot) {
  if (!depot || !depot->depotConfig || depot->AtTopLevel()) return;
  UIModule::Instance().GetWindow(WindowName::sDepotUpgradePanel).SetPanelMode(PanelMode::Cover, true, true).Open({depot});
}

void DepotHandler::handler(const std::string& eventType, const Values& param) {
  if (eventType == DepotEvent::SetStorageInfo) {
    openInfo_ = Arg<BuildingInfo>(param);
  } else if (eventType == DepotEvent::sOpenStoragePanel) {
    openInfo_ = Arg<BuildingInfo>(param);
    OpenStoragePanel(DepotOf(openInfo()));
  } else if (eventType == DepotEvent::UpdateStoragePanel) {
    if (!UIModule::Instance().IsOpen(WindowName::sDepotPanel) || !DataManager::Available()) return;
    openInfo_ = Arg<BuildingInfo>(param);
    if (DepotInfo* depot = DepotOf(openInfo()))
      UIModule::Instance().CallInterface(WindowName::sDepotPanel, "UpdateUI",
                                         {depot, depot->containItemsByLevel(DepotPlayerLevel())});
  } else if (eventType == DepotEvent::ShowDepotFullTip) {
    DepotInfo* depot = Arg<DepotInfo>(param);
    // The player data, which cannot name a DepotInfo, sends the depot type instead.
    if (const int* type = !depot && !param.empty() ? std::any_cast<int>(&param[0]) : nullptr)
      depot = DepotProxy::Automatic().GetDepotByDepotType(*type);
    UITipData* tip = UITipHelper::Instance().ShowStorageFullTip();
    engine::Object* o = tip ? tip->TipObject.get() : nullptr;
    if (StorageFullTip* c = o ? o->GetComponent<StorageFullTip>() : nullptr) {
      c->SetDepotData(depot);
      c->tipData = tip;
    }
  } else if (eventType == DepotEvent::FocusAndOpenUpgradePanel) {
    DepotInfo* depot = Arg<DepotInfo>(param);
    if (depot && depot->depotConfig)
      openInfo_ = BuildingProxy::Instance().GetBuildingByBuildingDefId(depot->depotConfig->buildingDefId, nullptr);
    OpenStoragePanel(depot);
    openStorageUpgradePanel(depot);
  } else if (eventType == DepotEvent::sOpenStorageFullPanel) {
    UIModule::Instance().OpenWindow(WindowName::sDepotFullPanel);
  } else if (eventType == DepotEvent::sStorageLevelUp) {
    DepotInfo* depot = Arg<DepotInfo>(param);
    const bool* covered = param.size() > 1 ? std::any_cast<bool>(&param[1]) : nullptr;
    if (covered && *covered) LevelUp(depot);
    // Pressed while short: the storage window of the depot named last shows again.
    else OpenStoragePanel(DepotOf(openInfo()));
  } else if (eventType == DepotEvent::sOpenStorageUpgradePanel || eventType == DepotEvent::sBuyUpgradeItemSuccess) {
    if (BuildingInfo* info = openInfo()) openStorageUpgradePanel(DepotOf(info));
  } else if (eventType == DepotEvent::AddItem || eventType == DepotEvent::DelItem) {
    const int* id = param.empty() ? nullptr : std::any_cast<int>(&param[0]);
    if (!id) return;
    if (DepotInfo* depot = DepotProxy::Automatic().GetDepotByContainingItemDefId(*id))
      DepotProxy::Automatic().UpdateDepotItemSort(depot->depotConfig->buildingDefId);
  }
}

bool DepotHandler::LevelUp(DepotInfo* depot) {
  BuildingInfo* info = openInfo();
  BuildingUpgradeInfo* step = depot ? depot->upgradeInfo() : nullptr;
  if (!info || !step || !step->bHaveNextLevel() || GameModeSource::Current() == GameMode::Other) return false;
  // Every cost is checked before any is taken; they go as one list.
  const std::vector<EntityData> costs = step->upgradeEntitys();
  EntityParam param;
  if (!costs.empty() && !EntityManager::Instance().Checks(costs, param)) {
    engine::Log::Info("DepotHandler: the level-up costs are not covered");
    return false;
  }
  const int exp = step->upgradeConfig().exp;
  const Grid start = info->startGrid;
  const int layer = info->layer();
  const engine::Vec3 from = CellOnScreen(info->endGrid);
  auto done = std::make_shared<bool>(false);
  // Once every cost is covered (and the last of a flower confirmed), each is taken with its own
  // flight, starting at the depot's end cell, 50 pixels apart downwards from 50 above it.
  auto apply = [info, exp, start, layer, done, costs, from] {
    for (std::size_t i = 0; i < costs.size(); ++i) {
      EntityParam one;
      one.ConsumeAnyWay().SpecifyPos(from.x, from.y + 50 - 50 * static_cast<float>(i), from.z);
      EntityManager::Instance().Do(costs[i], one);
    }
    *done = true;
    if (exp > 0) UserDataManager::Instance().AddUserExp(exp, true, true, true);
    // The record moves on before the request is built: the answer then finds it at its new id.
    BuildingProxy::Automatic().UpgradeBuilding(start, layer);
    SendRequest(MakeRequest<BuildingUpgradeReq>(AppData::USER_ID, start, layer, ServerTime::Instance().ServerSecond()));
    // The upgrade window showed the level just left: it closes.
    if (UIModule::Instance().IsOpen(WindowName::sDepotUpgradePanel))
      UIModule::Instance().CloseWindow(WindowName::sDepotUpgradePanel);
    Messenger::Broadcast(DepotEvent::StorageLevelUpSuccess, {info});
    Messenger::Broadcast(DepotEvent::UpdateStoragePanel, {info});
  };
  EntityBehaviourUtil::ConsumeLastFlowerWithWindowTip(costs, apply, [] {});
  return *done;
}
