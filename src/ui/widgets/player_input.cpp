/*
 * Keeps the list of owners that block input and derives three engine switches from it. Disabling
 * and enabling edit the list and then call Apply, which writes all three switches from whether the
 * list is empty.
 */
#include "src/ui/widgets/player_input.h"

#include <algorithm>

#include "engine/core/input_gate.h"
#include "engine/core/reset.h"
#include "engine/ui/camera.h"

namespace Utility {
namespace {

std::vector<std::string>& Blockers() {
  // The initializer runs once, so the list is cleared by a single reset hook however often it is
  // used.
  static std::vector<std::string> blockers = [] {
    engine::AddResetHook([] { Blockers().clear(); });
    return std::vector<std::string>{};
  }();
  return blockers;
}

void Apply() {
  const bool open = Blockers().empty();
  engine::ui::Camera::ignoreAllEvents = !open;
  engine::InputGate::touchCamera = open;
  engine::InputGate::worldUi = open;
}

}  // namespace

void DisablePlayerInput(std::string_view owner) {
  auto& b = Blockers();
  if (std::find(b.begin(), b.end(), owner) == b.end()) b.emplace_back(owner);
  Apply();
}

void EnablePlayerInput(std::string_view owner) {
  auto& b = Blockers();
  // An owner that holds no block is simply not found; Apply then writes the same state again.
  std::erase(b, owner);
  Apply();
}

bool IsPlayerInputBlocked() { return !Blockers().empty(); }

bool IsPlayerInputBlockedBy(std::string_view owner) {
  auto& b = Blockers();
  return std::find(b.begin(), b.end(), owner) != b.end();
}

std::vector<std::string> PlayerInputBlockers() { return Blockers(); }

}  // namespace Utility
