// Process-wide state (singletons, registries) registers how to reset itself, so each test starts
// from nothing: engine::testing::World runs every reset when it is created and destroyed.
#pragma once

#include <functional>

namespace engine {

void AddResetHook(std::function<void()> hook);
void RunResetHooks();

// Held by a program's main before it makes anything: at the end of the run, however main returns,
// every hook runs once more, after the App and the session's objects are gone and while what the
// singletons and registries use (the bus, the registries, the pools) still exists, so the static
// destructors that follow find nothing left that reaches another static.
class ResetAtExit {
 public:
  ResetAtExit() = default;
  ResetAtExit(const ResetAtExit&) = delete;
  ResetAtExit& operator=(const ResetAtExit&) = delete;
  ~ResetAtExit() { RunResetHooks(); }
};

}  // namespace engine
