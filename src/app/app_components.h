// The start-up's and the core runtime's components that templates may carry, added to a
// component registry once (a name already there is left as it is).
#pragma once

namespace engine::assets {
class ComponentRegistry;
}

namespace app {

// LumoHotfixManager, LuaComponent, LuaBehaviour, UILuaOutlet, Injection, EngineMessenger,
// destroyTimed, ShowFPS and DebugUtil.
void RegisterAppComponents(engine::assets::ComponentRegistry& registry);

}  // namespace app
