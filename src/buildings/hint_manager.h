// The new-item dots of the building shop: per store row whether its item shows a red dot, kept
// per player in the preferences store as the ownership limit last seen (plus 10000 while the
// item is new), recomputed when the level changes and marked seen when the item is placed.
#pragma once

#include <functional>
#include <string>

namespace Bellmeadow::Config {
struct Module_item_storeConfig;
}

class HintManager {
 public:
  static constexpr int defaultValue = 0;
  static constexpr int trueValue = 10000;
  static HintManager& Instance();

  bool IsItemHint(const Bellmeadow::Config::Module_item_storeConfig* config);
  bool IsTabHint(const std::string& weight);
  bool IsEntranceHint();
  void AutoUpdateItemsHint();
  void UpdateItemHint(const Bellmeadow::Config::Module_item_storeConfig* store);
  void HideItemHint(int defId);
  std::string GetStoreHintKey(int defId) const;
  // The build button's dot (EntranceHint): told whether it shows after an item is marked seen.
  std::function<void(bool shown)> EntranceHint;

 private:
  int Stored(int defId) const;
  void Store(int defId, int value);
};

// "Level {0} to unlock" of the unlock tip, formatted with the level.
std::string ConstructionUnlockTipText(int level);

struct ConstructionUpgradeType {
  static constexpr int Construct = 1, Upgrade = 2;
};
