// Process-wide state (singletons, registries) registers how to reset itself, so each test starts
// from nothing: engine::testing::World runs every reset when it is created and destroyed.
#pragma once

#include <functional>

namespace engine {

void AddResetHook(std::function<void()> hook);
void RunResetHooks();

}  // namespace engine
