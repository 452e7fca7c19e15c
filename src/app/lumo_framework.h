// The app's Lua host on the main scene object: reads scripts through its LuaLoader from the
// script bundle "BundleLua/lua{suffix}" (the downloaded copy first), runs the start script
// "Base.InitLua" when it wakes, applies the hot-fix scripts one frame later, then steps the Lua
// GC once a second. Its state holds scripts to the limits the "AppConfigs" [Lua] section sets.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/lua/lua_state.h"
#include "src/app/lua_loader.h"
#include "src/core/script_host.h"
#include "src/core/singleton.h"

namespace app {

// The hot-fix registry: the names of the hot-fix scripts in the order they run.
class LumoHotfixManager : public SingleInstance<LumoHotfixManager> {
 public:
  std::vector<std::string> hotFixScriptList;
  // Runs "Hotfix.<name>" for each name, each in its own environment. A script that fails is
  // logged and skipped; the later ones still run and funnel step 8 is still posted.
  void HotFixAll();
  std::string_view TypeName() const override { return "LumoHotfixManager"; }
};

// Also the script host of script-driven windows and components (installed while it lives).
class LumoFramework : public engine::Component, public ScriptHost {
 public:
  static constexpr float GCInterval = 1;
  static LumoFramework* instance();
  // The script limits: "AppConfigs" [Lua] InstructionBudgetMillions and MemoryLimitMB over the
  // state's defaults.
  static engine::lua::Limits ConfiguredLimits();
  ~LumoFramework() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool DoFile(const std::string& name, const engine::lua::Table* env = nullptr);
  engine::lua::Table GetNewEnv() { return luaEnv->NewEnv(); }
  // The script's bytes: the asset of the name's last part with ".lua" and ".bytes" appended.
  std::optional<std::string> ReadZipFile(std::string fileName);
  // The script loader of the state: the reader's ReadFile, which rewrites the name it is given.
  std::optional<std::string> CustomerLoader(std::string& filePath);
  int gcSteps() const { return gcSteps_; }

  // Hands one game table to scripts: the first time for a key, a new table under that key in the
  // script table store (the global "ConfigManager" the start script defines) whose "Datas" holds
  // the rows of "Bellmeadow.Config.{keyName}" (empty without such a table); later calls with the
  // same key do nothing. Scripts call it as the global function LoadDataToLuaConfigMgr(key).
  // False with `error` when the start script defined no store.
  bool LoadDataToLuaConfigMgr(const std::string& keyName, std::string* error = nullptr);

  // ScriptHost
  Env NewEnv() override;
  void SetObject(Env env, const std::string& key, const void* object) override;
  bool DoFile(const std::string& dottedName, Env env) override;
  bool HasFunction(Env env, const std::string& name) override;
  bool Call(Env env, const std::string& function) override;
  void Release(Env env) override;
  void CollectGarbage() override {
    if (luaEnv && !luaEnv->closing()) luaEnv->FullCollect();
  }

  std::unique_ptr<engine::lua::State> luaEnv;
  std::unique_ptr<LuaLoader> loader;
  std::string_view TypeName() const override { return "LumoFramework"; }

 private:
  engine::Routine Run();
  void RegisterTableHandOver();
  static int LoadDataToLuaConfigMgrFromScript(lua_State* L);
  int gcSteps_ = 0;
  std::map<Env, engine::lua::Table> envs_;
  std::optional<engine::lua::Table> scriptTableStore_;
  std::vector<std::string> handedOver_;
  Env nextEnv_ = 0;
  std::string scriptError_;
};

}  // namespace app
