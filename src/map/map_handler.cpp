#include "src/map/map_handler.h"

#include "src/core/feature_events.h"
#include "src/core/guide_hooks.h"
#include "src/map/map_ctrller.h"
#include "src/ui/window/open_panel_manager.h"
#include "src/ui/window/ui_module.h"

MapHandler::MapHandler() {
  RegistEvent<MapEvent>();
}

void MapHandler::handler(const std::string& eventType, const Values&) {
  MapStatus& status = MapStatus::Instance();
  status.ChangeUIMaskStatus(eventType);
  // A tap or drag on the bare map (or on the mask) closes the top window, unless a thing is
  // being dragged or the tutorial holds map control; a drag also leaves the building shop open.
  const bool tap = eventType == MapEvent::MAP_CLICK || eventType == MapEvent::DragMaskErea ||
                   eventType == MapEvent::PressMaskErea;
  const bool drag = eventType == MapEvent::DragMapErea || eventType == MapEvent::MAP_UP_DRAGED;
  if (!tap && !drag) return;
  if (status.IsDraging() || GuideHooks::DisableMapControl()) return;
  if (drag && UIModule::Instance().IsOpen("ThingFactoryUI")) return;
  OpenPanelManager::Instance().CloseTopWindow(false);
}
