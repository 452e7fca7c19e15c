#include "src/map/map_components.h"

#include "engine/assets/component_registry.h"
#include "src/map/butterflies.h"
#include "src/map/path_finding.h"
#include "src/map/rail_props.h"
#include "src/map/scaled_pad.h"
#include "src/map/tp_sprites_manager.h"

void RegisterMapComponents() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("ScaledPad")) return;
  r.Register<ScaledPad>("ScaledPad");
  r.Register<SelectedShineAnimation>("SelectedShineAnimation");
  r.Register<TPSpritesManager>("TPSpritesManager");
  r.Register<TrafficLightCtrller>("TrafficLightCtrller");
  r.Register<RightRailCtrller>("RightRailCtrller");
  r.Register<RestStationCtrller>("RestStationCtrller");
  r.Register<LeftRailCtrller>("LeftRailCtrller");
  r.Register<ButterFlyCtrller>("ButterFlyCtrller").Member("skins", &ButterFlyCtrller::skins).Member("EnableFlip", &ButterFlyCtrller::EnableFlip);
  r.Register<PathFinding>("PathFinding").Member("speed", &PathFinding::speed);
}
