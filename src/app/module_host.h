// The module host's pieces: the game's entry KavelGame, which on waking creates the engine core
// (KavelEngine::AppEngine) with its game modules; the core initialises each module through a
// routine that may take several frames and calls the entry back before and after the game
// modules. The window manager lives above this room, so the program hands its initialisation and
// the opening of the login window in through ModuleHooks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "src/app/lua_loader.h"
#include "src/config/app_engine.h"
#include "src/core/singleton.h"

namespace app {

using KavelEngine::IAppEntry;
using KavelEngine::IModuleInitable;

// The Lua module: ready one frame after its initialisation starts. Its script reader becomes the
// shared reader when the module is made; its set-up steps have nothing to do.
class LuaModule : public IModuleInitable, public SingletonSimple<LuaModule> {
 public:
  LuaModule();
  ~LuaModule() override;
  engine::Routine Init() override;
  bool IsInited() const { return inited_; }
  // Whether a script of that name can be loaded; with IsReaderPackager every script counts as present.
  bool HasScript(const std::string& name) const;
  static std::string GetScriptPath(const std::string& scriptRelativePath) { return scriptRelativePath + ".lua"; }
  // Kept for scripts; runs nothing and answers true with no result.
  bool ExecuteScript(const std::string& /*scriptCode*/) { return true; }
  // A table value converted to the destination's type; with no value, or one that does not
  // convert (logged), the destination keeps what it held.
  static void GetLuaTabValue(int& dst, const std::optional<std::string>& src);
  static void GetLuaTabValue(float& dst, const std::optional<std::string>& src);
  static void GetLuaTabValue(std::string& dst, const std::optional<std::string>& src);
  // Kept for scripts; they leave the destination as it is.
  static void GetLuaRetValue(int&, const std::optional<std::string>&, const std::string&) {}
  static void GetLuaRetValue(float&, const std::optional<std::string>&, const std::string&) {}
  static void GetLuaRetValue(std::string&, const std::optional<std::string>&, const std::string&) {}

 private:
  void OpenLibs() { OpenCJson(); }
  void OpenCJson() {}
  void InitLuaPath() {}
  void InitLuaBundle() {}
  std::unique_ptr<LuaLoader> loader_;
  bool inited_ = false;
};

// The window manager's module: its initialisation is the program's ModuleHooks::initWindowManager.
class UIModule : public IModuleInitable, public SingletonSimple<UIModule> {
 public:
  engine::Routine Init() override;
};

// What the program installs; the defaults do nothing (tests see the window name in GameFramework).
struct ModuleHooks {
  std::function<void()> initWindowManager;
  std::function<void(const char* windowName)> openLoginWindow;
  static ModuleHooks& Current();
};

}  // namespace app

namespace KavelFramework {

// The game's entry component. On waking it becomes Instance, takes the Lua module and adds the
// engine core to its object with itself as entry and the modules of CreateModules.
class KavelGame : public engine::Component, public app::IAppEntry {
 public:
  static inline KavelGame* Instance = nullptr;
  app::LuaModule* LuaModule = nullptr;

  ~KavelGame() override;
  // The window manager's module, then the Lua module.
  virtual std::vector<app::IModuleInitable*> CreateModules();
  void Awake() override;
  // The core this entry created; null before it woke.
  KavelEngine::AppEngine* engineCore() const { return core_; }

 private:
  KavelEngine::AppEngine* core_ = nullptr;
};

}  // namespace KavelFramework
