/*
 * Empties the map and jump hooks, and registers that as a reset hook during static initialisation,
 * so functions installed earlier are dropped at a reset.
 */
#include "src/ui/window/ui_hooks.h"

#include "engine/core/reset.h"

void UIMapHooks::Reset() {
  SetMultiTouchDisable = nullptr;
  SetMultiTouchEnable = nullptr;
  SetCanScale = nullptr;
  IsDecorate = nullptr;
  EnterDrag = nullptr;
  LeaveDrag = nullptr;
}

void UIJumpHooks::Reset() {
  GetItemID = nullptr;
  SetItemID = nullptr;
  ScaleThingFactoryIcon = nullptr;
}

namespace {
const bool kUiHooksHooked = [] {
  engine::AddResetHook([] {
    UIMapHooks::Reset();
    UIJumpHooks::Reset();
  });
  return true;
}();
}  // namespace
