/*
 * Builds the game's start-up objects and the routines the engine core runs on them. On waking, the
 * entry publishes itself and then creates the core with the window manager's module and the Lua
 * module. The window module does its work through a hook held in one static object, which an
 * engine reset empties, so the hook must be installed before the core runs that module, and again
 * after a reset.
 */
#include "src/app/module_host.h"

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/semantics.h"
#include "src/app/lumo_framework.h"
#include "src/config/app_const.h"

namespace app {

LuaModule::LuaModule() : loader_(std::make_unique<LuaLoader>()) {
  OpenLibs();
  InitLuaPath();
  InitLuaBundle();
}

LuaModule::~LuaModule() = default;

engine::Routine LuaModule::Init() {
  // The flag is set before the wait, so IsInited answers true while this routine still has its one
  // frame to go.
  inited_ = true;
  co_await engine::NextFrame();
}

bool LuaModule::HasScript(const std::string& name) const {
  if (AppConst::IsReaderPackager) return true;
  auto* host = LumoFramework::instance();
  return host && host->ReadZipFile(name).has_value();
}

void LuaModule::GetLuaTabValue(int& dst, const std::optional<std::string>& src) {
  if (!src) return;
  // Parsing into a local keeps a failed conversion from touching dst.
  std::int32_t v = 0;
  if (engine::TryParseInt(*src, v)) dst = v;
  else engine::Log::Error("GetLuaTabValue Error src(" + *src + ") can't convert to int");
}

void LuaModule::GetLuaTabValue(float& dst, const std::optional<std::string>& src) {
  if (!src) return;
  float v = 0;
  if (engine::TryParseFloat(*src, v)) dst = v;
  else engine::Log::Error("GetLuaTabValue Error src(" + *src + ") can't convert to float");
}

void LuaModule::GetLuaTabValue(std::string& dst, const std::optional<std::string>& src) {
  if (src) dst = *src;
}

engine::Routine UIModule::Init() {
  if (auto& init = ModuleHooks::Current().initWindowManager) init();
  co_return;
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

namespace KavelFramework {

KavelGame::~KavelGame() {
  // An entry destroyed after a newer one woke must not clear the newer one's pointer.
  if (Instance == this) Instance = nullptr;
}

std::vector<app::IModuleInitable*> KavelGame::CreateModules() {
  return {&app::UIModule::Instance(), &app::LuaModule::Instance()};
}

void KavelGame::Awake() {
  // Both pointers are set before the core is created, so code run during the creation can already
  // use them.
  Instance = this;
  LuaModule = &app::LuaModule::Instance();
  core_ = KavelEngine::AppEngine::New(&object(), this, CreateModules());
}

}  // namespace KavelFramework
