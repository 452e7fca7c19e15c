#include "src/map/map_setup.h"

#include <algorithm>

#include "src/buildings/building_info.h"
#include "src/buildings/construction_manager.h"
#include "src/buildings/speed_up_ui.h"
#include "src/data/data_manager.h"
#include "src/map/block_proxy.h"
#include "engine/world/map_camera.h"
#include "src/map/map_bubble_tip.h"
#include "src/map/environment_animation.h"
#include "src/map/map_components.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_windows.h"
#include "src/map/tp_sprites_manager.h"
#include "src/ui/widgets/map_widget_position.h"
#include "src/ui/window/ui_module.h"

namespace {
// The map with its windows wired: the toolbox follows the selection, a tap on locked land opens
// the unlock window when the block could be opened next.
MapCtrller* Map() {
  MapCtrller* map = MapCtrller::Ensure();
  if (!map->onToolbox) {
    map->onToolbox = [](bool open) {
      if (open) UIModule::Instance().OpenWindow("ManipulateUI");
      else if (UIModule::Instance().IsOpen("ManipulateUI")) UIModule::Instance().CloseWindow("ManipulateUI");
    };
    // The ring of a long press is not the toolbox: a tap still reaches the thing under it.
    map->isToolboxOpen = [] {
      auto* ui = UIModule::Instance().GetUIBase("ManipulateUI");
      auto* w = ui ? ui->object().GetComponent<ManipulateUI>() : nullptr;
      return UIModule::Instance().IsOpen("ManipulateUI") && !(w && w->viewType == ManipulateType::PressTime);
    };
    map->onPressRing = [](bool show) {
      UIModule& windows = UIModule::Instance();
      ThingCtrller* t = MapCtrller::I ? MapCtrller::I->pressedThing() : nullptr;
      if (show) {
        if (t)
          windows.OpenWindow("ManipulateUI", {static_cast<int>(ManipulateType::PressTime), t, t->CanMove(),
                                              t->CanRotate(), t->CanRecycle()});
        return;
      }
      // Gone without the thing being taken: the ring's window closes (a taken thing shows the toolbox).
      auto* ui = windows.GetUIBase("ManipulateUI");
      auto* w = ui ? ui->object().GetComponent<ManipulateUI>() : nullptr;
      if (w && w->viewType == ManipulateType::PressTime && windows.IsOpen("ManipulateUI")) w->StopEntering(true);
    };
    // The map calls it for a tapped tip whose level is reached.
    map->onTapLockedBlock = [](int blockId) { UIModule::Instance().OpenWindow("LevelUnlockUI", {blockId}); };
  }
  return map;
}
}  // namespace

void InstallTownMap() {
  RegisterBlockProxy();
  RegisterMapComponents();
  InstallMapWindows();
  RegisterBuildingProxy();
  // Widgets over the map snap to the screen point of the cell under them (the cell's position).
  MapWidgetHooks::Get().cellScreenPoint = [](engine::Vec2 screen) -> std::optional<engine::Vec2> {
    MapCtrller* map = MapCtrller::I;
    auto* cam = map ? map->camera() : nullptr;
    if (!cam) return std::nullopt;
    const engine::Vec2 w = MapMath::Grid2WorldPosition(map->ScreenPosToGrid(screen));
    const engine::Vec3 s = cam->WorldToScreenPoint({w.x, w.y, 0});
    return engine::Vec2{s.x, s.y};
  };
  auto& h = DataManager::hooks();
  if (h.buildTown) return;  // installed (the session's hooks outlive a test world only when kept)
  h.buildTown = [](std::function<void()> built) { Map()->Init(std::move(built)); };
  auto before = h.tearDownTown;
  h.tearDownTown = [before] {
    if (before) before();
    if (MapCtrller::I) MapCtrller::I->ClearAllThings();
    // Leaving the town stops the ambient life; the next town starts it again.
    if (EnvironmentAnimation::Instance) EnvironmentAnimation::Instance->Clear();
    MapBubbleTipUIManager::Instance().RecycleAllUI();
    SpeedUpUIHelper::Instance().RecycleAllSpeedUpUI();
    ConstructionManager::Instance().Clear();
  };
}

void GenerateTownBackground(std::function<void()> done) {
  TPSpritesManager::Ensure();  // the background and the things draw from the packed atlases
  Map()->GenerateMap(std::move(done));
}
