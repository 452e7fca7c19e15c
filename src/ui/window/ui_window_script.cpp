/*
 * Keeps one set of script functions per window name; registering a name again replaces its set,
 * and an engine reset empties the table.
 */
#include "src/ui/window/ui_window_script.h"

#include <map>

#include "engine/core/reset.h"

namespace {
std::map<std::string, UIWindowScript>& Scripts() {
  static std::map<std::string, UIWindowScript> scripts;
  return scripts;
}
const bool kHooked = [] {
  engine::AddResetHook([] { Scripts().clear(); });
  return true;
}();
}  // namespace

void UIWindowScripts::Register(const std::string& windowName, UIWindowScript script) {
  Scripts()[windowName] = std::move(script);
}

void UIWindowScripts::Unregister(const std::string& windowName) { Scripts().erase(windowName); }

// The pointer survives changes to other names but not the removal of its own.
const UIWindowScript* UIWindowScripts::Find(const std::string& windowName) {
  auto it = Scripts().find(windowName);
  return it == Scripts().end() ? nullptr : &it->second;
}
