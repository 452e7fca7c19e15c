#include "engine/core/reset.h"

#include <vector>

#include "engine/core/input_gate.h"

namespace engine {
namespace {
std::vector<std::function<void()>>& Hooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

void AddResetHook(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }

void RunResetHooks() {
  InputGate::Reset();
  // A hook may register another (a singleton created during a reset); index, don't iterate.
  for (std::size_t i = 0; i < Hooks().size(); ++i) Hooks()[i]();
}

}  // namespace engine
