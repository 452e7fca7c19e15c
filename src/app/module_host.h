// The module host's pieces: a framework module is initialised by a routine that may take several
// frames; the game's entry is called back before and after the game modules. The window manager
// lives above this room, so the program hands its initialisation and the opening of the login
// window in through ModuleHooks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "src/app/lua_loader.h"
#include "src/core/singleton.h"

namespace app {

class IModuleInitable {
 public:
  virtual ~IModuleInitable() = default;
  virtual engine::Routine Init() = 0;
};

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

// What the program installs; the defaults do nothing (tests see the window name in GameFramework).
struct ModuleHooks {
  std::function<void()> initResourceModule;
  std::function<void()> initWindowManager;
  std::function<void(const char* windowName)> openLoginWindow;
  static ModuleHooks& Current();
};

}  // namespace app
