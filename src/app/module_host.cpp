#include "src/app/module_host.h"

#include "engine/core/reset.h"
#include "src/app/lumo_framework.h"
#include "src/config/app_const.h"

namespace app {

engine::Routine LuaModule::Init() {
  inited_ = true;
  co_await engine::NextFrame();
}

bool LuaModule::HasScript(const std::string& name) const {
  if (AppConst::IsReaderPackager) return true;
  auto* host = LumoFramework::instance();
  return host && host->ReadZipFile(name).has_value();
}

ModuleHooks& ModuleHooks::Current() {
  static ModuleHooks hooks;
  static bool hooked = [] {
    engine::AddResetHook([] { hooks = ModuleHooks{}; });
    return true;
  }();
  (void)hooked;
  return hooks;
}

}  // namespace app
