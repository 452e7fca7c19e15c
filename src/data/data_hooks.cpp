/*
 * Keeps one shared hook table and two coin counters, both returned to their defaults by a reset
 * hook that is registered during static initialisation.
 */
#include "src/data/data_hooks.h"

#include "engine/core/notice.h"
#include "engine/core/reset.h"

namespace {
DataHooks& Slot() {
  static DataHooks hooks;
  return hooks;
}
int coins[2] = {0, 0};
const bool kHooked = [] {
  engine::AddResetHook([] {
    DataHooks::Reset();
    coins[0] = coins[1] = 0;
  });
  return true;
}();
}  // namespace

DataHooks& DataHooks::Get() { return Slot(); }
void DataHooks::Reset() { Slot() = DataHooks{}; }
void DataHooks::OpenDiamondStore() {
  if (auto& open = Slot().openRecharge) open(10000001);
  engine::Notices::Publish("RechargePanel.Opened");
}
// Any mode other than 1 shares slot 0.
int& CollectionCoins::Of(int mode) { return coins[mode == 1 ? 1 : 0]; }
