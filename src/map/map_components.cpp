/*
 * Makes the town's component types known to the engine's component registry, so templates can name
 * them and set their fields. One function does it all and can be called again without effect.
 * Simple types get a name and member bindings; the ambient animation list is parsed by hand from
 * JSON, because its entries are objects. The decoration and speed-up components are added at the
 * end by their own functions. MapCtrller::Ensure calls it before any thing's template is loaded.
 */
#include "src/map/map_components.h"

#include "engine/assets/component_registry.h"
#include "engine/core/json.h"
#include "engine/world/register.h"
#include "src/buildings/decoration_ctrllers.h"
#include "src/buildings/speed_up_ui.h"
#include "src/map/butterflies.h"
#include "src/map/environment_animation.h"
#include "src/map/level_unlock_tip.h"
#include "src/map/map_ctrller.h"
#include "src/map/path_finding.h"
#include "src/map/rail_props.h"
#include "src/map/scaled_pad.h"
#include "src/map/tp_sprites_manager.h"

void RegisterMapComponents() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // "ScaledPad" is the mark of an earlier run: it is the first name registered below, and finding
  // it skips everything else. Removing or renaming that registration would make each call register
  // again.
  if (r.Find("ScaledPad")) return;
  // The map things' templates draw and take taps with the world's components.
  if (!r.Find("SpriteRenderer")) engine::world::RegisterComponents(r);
  r.Register<ScaledPad>("ScaledPad");
  r.Register<LevelUnlockTip>("LevelUnlockTip");
  r.Register<SelectedShineAnimation>("SelectedShineAnimation");
  r.Register<TPSpritesManager>("TPSpritesManager");
  // The base controller, for templates that set its fields without a kind of their own.
  r.Register<ThingCtrller>("ThingCtrller").Member("ControlUnlockByLevelUp", &ThingCtrller::ControlUnlockByLevelUp);
  r.Register<TrafficLightCtrller>("TrafficLightCtrller");
  r.Register<RightRailCtrller>("RightRailCtrller");
  r.Register<RestStationCtrller>("RestStationCtrller");
  r.Register<LeftRailCtrller>("LeftRailCtrller");
  r.Register<ButterFlyCtrller>("ButterFlyCtrller").Member("skins", &ButterFlyCtrller::skins).Member("EnableFlip", &ButterFlyCtrller::EnableFlip);
  // The field is read entry by entry and a value of the wrong shape ends the load with an error.
  // The list is also copied explicitly, so an object cloned from another keeps its animations.
  r.Register<EnvironmentAnimation>("EnvironmentAnimation")
      .RawField("m_ListAnimData", [](EnvironmentAnimation& e, const engine::json::Json& j,
                                     const engine::assets::FieldContext&) -> engine::assets::Status {
        if (!j.is_array()) return engine::assets::Error{"expected a list of ambient entries"};
        for (const auto& item : j) {
          if (!item.is_object()) return engine::assets::Error{"an ambient entry is an object"};
          EnvironmentAnimData d;
          // Missing keys fall back to type 0 and empty names rather than failing the template.
          d.animType = static_cast<EnvironmentAnimType>(item.value("animType", 0));
          d.animName = item.value("animName", std::string());
          d.animEffectPrefab = item.value("animEffectPrefab", std::string());
          // The pair is taken only when it has exactly two values, such as [2, 5]; with one value,
          // three or none, the default of EnvironmentAnimData stays.
          if (auto it = item.find("deltaTime"); it != item.end() && it->is_array() && it->size() == 2)
            d.deltaTime = {(*it)[0].get<float>(), (*it)[1].get<float>()};
          e.m_ListAnimData.push_back(std::move(d));
        }
        return {};
      })
      .Copy([](const EnvironmentAnimation& from, EnvironmentAnimation& to, const engine::assets::CopyContext&) { to.m_ListAnimData = from.m_ListAnimData; });
  r.Register<MapParallax>("MapParallax").Member("Top", &MapParallax::Top).Member("imgWidth", &MapParallax::imgWidth);
  r.Register<MapParallaxCloud>("MapParallaxCloud")
      .Member("V", &MapParallaxCloud::V)
      .Member("RightEdge", &MapParallaxCloud::RightEdge)
      .Member("LeftEdge", &MapParallaxCloud::LeftEdge)
      .Member("DowEgde", &MapParallaxCloud::DowEgde)
      .Member("TopEdge", &MapParallaxCloud::TopEdge);
  r.Register<BecameVisibleTrigger>("BecameVisibleTrigger");
  r.Register<PathFinding>("PathFinding").Member("speed", &PathFinding::speed);
  RegisterDecorationComponents();
  RegisterSpeedUpComponents();
}
