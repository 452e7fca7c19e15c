#include "src/app/lumo_framework.h"

#include <lua.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "src/app/funnel.h"
#include "src/app/launch_settings.h"

namespace app {
namespace {
LumoFramework* gInstance = nullptr;
}

LumoFramework* LumoFramework::instance() { return gInstance; }

void LumoHotfixManager::HotFixAll() {
  auto* host = LumoFramework::instance();
  for (const auto& name : hotFixScriptList) {
    if (!host) break;
    engine::lua::Table env = host->GetNewEnv();
    host->DoFile("Hotfix." + name, &env);
  }
  Funnel::Post(8, "activate");
}

void LumoFramework::Awake() {
  gInstance = this;
  ScriptHost::Install(this);
  const auto& st = LaunchSettings::Current();
  std::string relative = "BundleLua/lua" + st.bundleSuffix;
  for (const std::string& folder : {st.downloadFolder, st.shippedFolder}) {
    auto path = engine::Files::JoinUnder(folder, relative);
    if (!path || !engine::Files::Exists(*path)) continue;
    auto opened = engine::assets::Bundle::LoadFromFile(*path);
    if (opened) {
      bundle_ = opened.value();
      break;
    }
    engine::Log::Error("script bundle " + *path + " does not open: " + opened.error());
  }
  luaEnv = std::make_unique<engine::lua::State>();
  luaEnv->SetLoader([this](const std::string& name) { return ReadZipFile(name); });
  DoFile("Base.InitLua");
}

std::optional<std::string> LumoFramework::ReadZipFile(std::string fileName) {
  if (auto slash = fileName.rfind('/'); slash != std::string::npos && slash > 0) fileName = fileName.substr(slash + 1);
  if (!fileName.ends_with(".lua")) fileName += ".lua";
  fileName += ".bytes";
  if (!bundle_) return std::nullopt;
  auto bytes = bundle_->ReadBytes(fileName);
  if (!bytes) return std::nullopt;
  return bytes.value();
}

bool LumoFramework::DoFile(const std::string& name, const engine::lua::Table* env) {
  std::string error;
  if (luaEnv->DoFile(name, env, &error)) return true;
  engine::Log::Error("script " + name + " failed: " + error);
  return false;
}

void LumoFramework::Start() {
  LumoHotfixManager::Instance()->HotFixAll();
  StartRoutine(Run());
}

engine::Routine LumoFramework::Run() {
  for (;;) {
    co_await engine::Seconds(GCInterval);
    luaEnv->GcStep();
    ++gcSteps_;
  }
}

void LumoFramework::OnDestroy() {
  if (gInstance == this) gInstance = nullptr;
  ScriptHost::Uninstall(this);
}

ScriptHost::Env LumoFramework::NewEnv() {
  Env id = ++nextEnv_;
  envs_.emplace(id, luaEnv->NewEnv());
  return id;
}

void LumoFramework::SetObject(Env env, const std::string& key, const void* object) {
  if (auto it = envs_.find(env); it != envs_.end()) luaEnv->Set(it->second, key, engine::lua::ObjectPtr{object});
}

bool LumoFramework::DoFile(const std::string& dottedName, Env env) {
  auto it = envs_.find(env);
  if (it == envs_.end()) return false;
  return DoFile(dottedName, &it->second);
}

bool LumoFramework::HasFunction(Env env, const std::string& name) {
  auto it = envs_.find(env);
  if (it == envs_.end()) return false;
  std::lock_guard guard(luaEnv->lock());
  lua_State* L = luaEnv->raw();
  lua_rawgeti(L, LUA_REGISTRYINDEX, it->second.ref());
  lua_getfield(L, -1, name.c_str());
  bool isFunction = lua_isfunction(L, -1);
  lua_pop(L, 2);
  return isFunction;
}

bool LumoFramework::Call(Env env, const std::string& function) {
  auto it = envs_.find(env);
  if (it == envs_.end()) return false;
  std::string error;
  if (luaEnv->CallFunction(it->second, function, &error)) return true;
  engine::Log::Error("script function " + function + " failed: " + error);
  return false;
}

void LumoFramework::Release(Env env) {
  auto it = envs_.find(env);
  if (it == envs_.end()) return;
  luaEnv->Release(it->second);
  envs_.erase(it);
}

}  // namespace app
