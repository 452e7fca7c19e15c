/*
 * Runs the Lua state for the app and lends it to other components by environment id. Awake builds
 * the loader, then the state, then runs the start script; Start applies the hot fixes and begins
 * the repeating GC step. Scripts pull config tables through a global function that copies rows
 * into the ConfigManager table. Calls that touch the raw Lua stack run inside luaEnv->Protected or
 * in a function called by Lua, because Lua errors leave by a jump.
 */
#include "src/app/lumo_framework.h"

#include <lua.hpp>

#include <algorithm>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "src/config/config_manager.h"
#include "engine/core/log.h"
#include "engine/core/semantics.h"
#include "src/app/funnel.h"
#include "src/app/launch_settings.h"
#include "src/config/app_engine.h"

namespace app {
namespace {
LumoFramework* gInstance = nullptr;
}

LumoFramework* LumoFramework::instance() { return gInstance; }

engine::lua::Limits LumoFramework::ConfiguredLimits() {
  engine::lua::Limits limits;
  std::int32_t v = 0;
  // Millions of VM instructions per chunk or call, and megabytes; missing or not positive: the defaults.
  if (engine::TryParseInt(KavelEngine::AppEngine::GetConfig("Lua", "InstructionBudgetMillions"), v) && v > 0)
    limits.instructionBudget = std::int64_t{v} * 1'000'000;
  if (engine::TryParseInt(KavelEngine::AppEngine::GetConfig("Lua", "MemoryLimitMB"), v) && v > 0)
    limits.memoryBytes = static_cast<std::size_t>(v) << 20;
  return limits;
}

// Members are destroyed in reverse order of declaration, so without the explicit reset the loader,
// envs_ and scriptError_ would be gone before the state closes.
LumoFramework::~LumoFramework() {
  // The state's finalizers may still call into this host: close it while the rest is alive.
  luaEnv.reset();
}

void LumoHotfixManager::HotFixAll() {
  auto* host = LumoFramework::instance();
  for (const auto& name : hotFixScriptList) {
    // Without a host no script runs, but the funnel step below is still posted.
    if (!host) break;
    engine::lua::Table env = host->GetNewEnv();
    host->DoFile("Hotfix." + name, &env);
  }
  Funnel::Post(8, "activate");
}

void LumoFramework::Awake() {
  // The instance and the script host are set before any script runs, so code reached from the
  // start script can find them.
  gInstance = this;
  ScriptHost::Install(this);
  // Scripts always come from the bundle; a missing bundle leaves every read empty.
  loader = std::make_unique<LuaLoader>();
  for (const char* name : {"lua"})
    if (!loader->AddBundle(name)) engine::Log::Error(std::string("script bundle \"") + name + "\" not found");
  luaEnv = std::make_unique<engine::lua::State>(ConfiguredLimits());
  luaEnv->SetLoader([this](const std::string& name) {
    // CustomerLoader rewrites its argument ("Base.InitLua" becomes "Base/InitLua"), so it gets a
    // copy of the const name.
    std::string filePath = name;
    return CustomerLoader(filePath);
  });
  // Must precede the start script for the global function to exist while that script runs.
  RegisterTableHandOver();
  DoFile("Base.InitLua");
  // Can be fetched only now, since the start script defines the table. Until then
  // LoadDataToLuaConfigMgr fails with an error.
  scriptTableStore_ = luaEnv->GetTable(luaEnv->Globals(), "ConfigManager");
}

namespace {

// JSON as Lua values: objects as tables by member name, arrays from index 1, null as nil.
void PushJson(lua_State* L, const engine::json::Json& j) {
  // Each nesting level keeps its table on the stack while it pushes a child, so room is requested
  // per level. Failure raises a Lua error, so callers must run this protected.
  luaL_checkstack(L, 3, "table rows nested too deep");
  if (j.is_object()) {
    lua_createtable(L, 0, static_cast<int>(j.size()));
    for (auto it = j.begin(); it != j.end(); ++it) {
      PushJson(L, it.value());
      // Pops the value just pushed. A null member arrives as nil, which leaves the key absent.
      lua_setfield(L, -2, it.key().c_str());
    }
  } else if (j.is_array()) {
    lua_createtable(L, static_cast<int>(j.size()), 0);
    lua_Integer i = 1;
    for (const auto& item : j) {
      PushJson(L, item);
      // The index advances for null items too: [5, null, 7] fills slots 1 and 3 and leaves 2
      // empty, so positions match the source.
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
    // The explicit length keeps zero bytes inside the text.
    lua_pushlstring(L, text.data(), text.size());
  } else {
    lua_pushnil(L);
  }
}

}  // namespace

int LumoFramework::LoadDataToLuaConfigMgrFromScript(lua_State* L) {
  // The host travels as the closure's first upvalue, put there by RegisterTableHandOver.
  auto* host = static_cast<LumoFramework*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* key = luaL_checkstring(L, 1);
  // Errors leave by a long jump: nothing with a destructor may be alive then, so the text is
  // kept by the host.
  if (host->LoadDataToLuaConfigMgr(key, &host->scriptError_)) return 0;
  // Lua copies the text here, so a later failure may overwrite scriptError_.
  lua_pushlstring(L, host->scriptError_.data(), host->scriptError_.size());
  return lua_error(L);
}

void LumoFramework::RegisterTableHandOver() {
  lua_State* L = luaEnv->raw();
  // Creating the closure and setting the global can raise a Lua memory error, which needs a
  // protected call to land in.
  luaEnv->Protected([&] {
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &LoadDataToLuaConfigMgrFromScript, 1);
    lua_setglobal(L, "LoadDataToLuaConfigMgr");
  });
}

bool LumoFramework::LoadDataToLuaConfigMgr(const std::string& keyName, std::string* error) {
  if (!luaEnv || luaEnv->closing()) {
    if (error) *error = "LoadDataToLuaConfigMgr: the script host is closing";
    return false;
  }
  if (!scriptTableStore_) {
    if (error) *error = "LoadDataToLuaConfigMgr: the start script defined no ConfigManager table";
    return false;
  }
  if (std::find(handedOver_.begin(), handedOver_.end(), keyName) != handedOver_.end()) return true;
  // Stays an empty array when the manager or the table does not exist, so scripts still get a
  // "Datas" table.
  engine::json::Json rows = engine::json::Json::array();
  if (Bellmeadow::Config::ConfigManager::Exists()) {
    if (const auto* table = Bellmeadow::Config::ConfigManager::Instance()->FindTable("Bellmeadow.Config." + keyName))
      rows = table->ToJson();
  }
  lua_State* L = luaEnv->raw();
  int store = scriptTableStore_->ref();
  std::string why;
  bool ok = luaEnv->Protected(
      [&] {
        // Stack from the bottom: store, new table, rows. The first setfield pops the rows into
        // "Datas", the second pops the new table into the store under keyName.
        lua_rawgeti(L, LUA_REGISTRYINDEX, store);
        lua_newtable(L);
        PushJson(L, rows);
        lua_setfield(L, -2, "Datas");
        lua_setfield(L, -2, keyName.c_str());
      },
      &why);
  if (!ok) {
    if (error) *error = "LoadDataToLuaConfigMgr(" + keyName + "): " + why;
    return false;
  }
  // Recorded only after success, so a key whose hand-over failed can be tried again.
  handedOver_.push_back(keyName);
  return true;
}

std::optional<std::string> LumoFramework::ReadZipFile(std::string fileName) {
  return loader ? loader->ReadZipFile(std::move(fileName)) : std::nullopt;
}

std::optional<std::string> LumoFramework::CustomerLoader(std::string& filePath) {
  return loader ? loader->ReadFile(filePath) : std::nullopt;
}

bool LumoFramework::DoFile(const std::string& name, const engine::lua::Table* env) {
  std::string error;
  if (luaEnv->DoFile(name, env, &error)) return true;
  // Awake and HotFixAll ignore the result, so this log entry is the trace a failed script leaves
  // there.
  engine::Log::Error("script " + name + " failed: " + error);
  return false;
}

void LumoFramework::Start() {
  // Hot fixes run before the GC routine is started, after Awake has loaded the start script.
  LumoHotfixManager::Instance()->HotFixAll();
  StartRoutine(Run());
}

engine::Routine LumoFramework::Run() {
  for (;;) {
    // The wait comes first, so the first step happens one GCInterval after Start.
    co_await engine::Seconds(GCInterval);
    luaEnv->GcStep();
    ++gcSteps_;
  }
}

void LumoFramework::OnDestroy() {
  // Leaves the slot alone if another instance has taken it since.
  if (gInstance == this) gInstance = nullptr;
  ScriptHost::Uninstall(this);
}

ScriptHost::Env LumoFramework::NewEnv() {
  // Ids count up from 1 and are not taken back on release, so a stale id finds no entry and the
  // calls below do nothing or return false.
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
  lua_State* L = luaEnv->raw();
  int ref = it->second.ref();
  bool isFunction = false;
  // lua_getfield may run an __index metamethod and raise; isFunction then keeps its initial false.
  luaEnv->Protected([&] {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_getfield(L, -1, name.c_str());
    isFunction = lua_isfunction(L, -1);
  });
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
  // The state releases the table while the map entry still holds it; erasing first would leave the
  // iterator invalid.
  luaEnv->Release(it->second);
  envs_.erase(it);
}

}  // namespace app
