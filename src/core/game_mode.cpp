/*
 * Holds the installed mode reader in a function-local static that the engine's reset hook empties,
 * after which Current() answers Self until Set() is called again.
 */
#include "src/core/game_mode.h"

#include "engine/core/reset.h"

namespace {
std::function<GameMode()>& Source() {
  static std::function<GameMode()> source;
  // A static initializer runs once, so repeated calls add no second hook.
  static bool hooked = (engine::AddResetHook([] { source = nullptr; }), true);
  (void)hooked;
  return source;
}
}  // namespace

void GameModeSource::Set(std::function<GameMode()> source) { Source() = std::move(source); }

GameMode GameModeSource::Current() {
  auto& source = Source();
  return source ? source() : GameMode::Self;
}
