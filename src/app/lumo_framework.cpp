#include "src/app/lumo_framework.h"

#include <lua.hpp>

#include <algorithm>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "src/config/config_manager.h"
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
  RegisterTableHandOver();
  DoFile("Base.InitLua");
  scriptTableStore_ = luaEnv->GetTable(luaEnv->Globals(), "ConfigManager");
}

namespace {

// JSON as Lua values: objects as tables by member name, arrays from index 1, null as nil.
void PushJson(lua_State* L, const engine::json::Json& j) {
  if (j.is_object()) {
    lua_createtable(L, 0, static_cast<int>(j.size()));
    for (auto it = j.begin(); it != j.end(); ++it) {
      PushJson(L, it.value());
      lua_setfield(L, -2, it.key().c_str());
    }
  } else if (j.is_array()) {
    lua_createtable(L, static_cast<int>(j.size()), 0);
    lua_Integer i = 1;
    for (const auto& item : j) {
      PushJson(L, item);
      lua_rawseti(L, -2, i++);
    }
  } else if (j.is_boolean()) {
    lua_pushboolean(L, j.get<bool>());
  } else if (j.is_number_integer()) {
    lua_pushinteger(L, static_cast<lua_Integer>(j.get<std::int64_t>()));
  } else if (j.is_number()) {
    lua_pushnumber(L, j.get<double>());
  } else if (j.is_string()) {
    const auto& text = j.get_ref<const std::string&>();
    lua_pushlstring(L, text.data(), text.size());
  } else {
    lua_pushnil(L);
  }
}

int LoadDataToLuaConfigMgrFromScript(lua_State* L) {
  auto* host = static_cast<LumoFramework*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* key = luaL_checkstring(L, 1);
  bool ok = true;
  {
    // The error leaves by a long jump: nothing with a destructor may be alive then.
    std::string error;
    ok = host->LoadDataToLuaConfigMgr(key, &error);
    if (!ok) lua_pushlstring(L, error.data(), error.size());
  }
  return ok ? 0 : lua_error(L);
}

}  // namespace

void LumoFramework::RegisterTableHandOver() {
  std::lock_guard guard(luaEnv->lock());
  lua_State* L = luaEnv->raw();
  lua_pushlightuserdata(L, this);
  lua_pushcclosure(L, &LoadDataToLuaConfigMgrFromScript, 1);
  lua_setglobal(L, "LoadDataToLuaConfigMgr");
}

bool LumoFramework::LoadDataToLuaConfigMgr(const std::string& keyName, std::string* error) {
  if (!scriptTableStore_) {
    if (error) *error = "LoadDataToLuaConfigMgr: the start script defined no ConfigManager table";
    return false;
  }
  if (std::find(handedOver_.begin(), handedOver_.end(), keyName) != handedOver_.end()) return true;
  engine::json::Json rows = engine::json::Json::array();
  if (Bellmeadow::Config::ConfigManager::Exists()) {
    if (const auto* table = Bellmeadow::Config::ConfigManager::Instance()->FindTable("Bellmeadow.Config." + keyName))
      rows = table->ToJson();
  }
  std::lock_guard guard(luaEnv->lock());
  lua_State* L = luaEnv->raw();
  lua_rawgeti(L, LUA_REGISTRYINDEX, scriptTableStore_->ref());
  lua_newtable(L);
  PushJson(L, rows);
  lua_setfield(L, -2, "Datas");
  lua_setfield(L, -2, keyName.c_str());
  lua_pop(L, 1);
  handedOver_.push_back(keyName);
  return true;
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
