// The module host's pieces: a framework module is initialised by a routine that may take several
// frames; the game's entry is called back before and after the game modules. The window manager
// lives above this room, so the program hands its initialisation and the opening of the login
// window in through ModuleHooks.
#pragma once

#include <functional>

#include "engine/core/routine.h"
#include "src/core/singleton.h"

namespace app {

class IModuleInitable {
 public:
  virtual ~IModuleInitable() = default;
  virtual engine::Routine Init() = 0;
};

// The Lua module: ready one frame after its initialisation starts.
class LuaModule : public IModuleInitable, public SingletonSimple<LuaModule> {
 public:
  engine::Routine Init() override;
  bool IsInited() const { return inited_; }
  // Whether a script of that name can be loaded; with IsReaderPackager every script counts as present.
  bool HasScript(const std::string& name) const;

 private:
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
