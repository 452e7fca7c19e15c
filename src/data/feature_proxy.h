// Features that open by player level (ids 170000NN), answered from the system-unlock table and the
// level of this town's profile; keeps no state.
#pragma once

#include <vector>

#include "src/core/proxy.h"

enum class FeatureCategory : int { None = -1 };

class FeatureProxy : public Proxy<FeatureProxy> {
 public:
  bool IsAvailable(FeatureCategory cat, int level = -1) const;
  int GetAvailableLevel(FeatureCategory cat) const;
  std::vector<FeatureCategory> AvailableFeatures(int level = -1) const;

 private:
  int LevelUsed(int level) const;
};
