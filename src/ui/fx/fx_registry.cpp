#include "src/ui/fx/fx_registry.h"

#include "engine/fx/register.h"
#include "engine/world/register.h"
#include "src/ui/ui_components.h"

const engine::assets::ComponentRegistry& FxComponentRegistry() {
  (void)UiComponentRegistry();  // the UI components first
  auto& global = engine::assets::ComponentRegistry::Global();
  if (!global.Find("ParticleSystem")) engine::fx::RegisterComponents(global);
  if (!global.Find("SpriteRenderer")) engine::world::RegisterComponents(global);
  return global;
}
