// The script side of script-driven windows: a script registers functions under a window's name
// and the script-bridging controller (LumoUIController) runs them on every hook, after the
// framework's own step and before the window base's (destroy: after the framework's notices).
// The program's script host fills this table from its bindings; unregistered windows run none.
#pragma once

#include <functional>
#include <string>

#include "src/core/values.h"

class UIController;

struct UIWindowScript {
  std::function<void(UIController*)> init;
  std::function<void(UIController*, const Values&)> open;
  std::function<void(UIController*)> close;
  std::function<void(UIController*)> destroy;
};

class UIWindowScripts {
 public:
  static void Register(const std::string& windowName, UIWindowScript script);
  static void Unregister(const std::string& windowName);
  // Null when the window has no script.
  static const UIWindowScript* Find(const std::string& windowName);
};
