// Features that open by player level (ids 170000NN), answered from the system-unlock table and the
// level of this town's profile; keeps no state.
#pragma once

#include <vector>

#include "src/core/proxy.h"

// The features that unlock with the player level; each value is its row id (sysId) in the
// unlock table.
enum class FeatureCategory : int {
  None = -1, SYS_ID_17000001 = 17000001, SYS_ID_17000002 = 17000002, SYS_ID_17000003 = 17000003,
  SYS_ID_17000004 = 17000004, SYS_ID_17000005 = 17000005, SYS_ID_17000006 = 17000006, SYS_ID_17000007 = 17000007,
  SYS_ID_17000008 = 17000008, SYS_ID_17000009 = 17000009, SYS_ID_17000010 = 17000010, SYS_ID_17000011 = 17000011,
  SYS_ID_17000012 = 17000012, SYS_ID_17000013 = 17000013, SYS_ID_17000014 = 17000014, SYS_ID_17000015 = 17000015,
  SYS_ID_17000016 = 17000016, SYS_ID_17000017 = 17000017, SYS_ID_17000018 = 17000018, SYS_ID_17000019 = 17000019,
  SYS_ID_17000020 = 17000020, SYS_ID_17000021 = 17000021, SYS_ID_17000022 = 17000022, SYS_ID_17000023 = 17000023,
  SYS_ID_17000024 = 17000024, SYS_ID_17000025 = 17000025, SYS_ID_17000026 = 17000026, SYS_ID_17000027 = 17000027,
  SYS_ID_17000028 = 17000028, SYS_ID_17000029 = 17000029, SYS_ID_17000030 = 17000030, SYS_ID_17000031 = 17000031,
  SYS_ID_17000032 = 17000032, SYS_ID_17000033 = 17000033, SYS_ID_17000034 = 17000034, SYS_ID_17000035 = 17000035,
  SYS_ID_17000036 = 17000036, SYS_ID_17000037 = 17000037, SYS_ID_17000039 = 17000039, SYS_ID_17000038 = 17000038,
  SYS_ID_17000042 = 17000042, SYS_ID_17000043 = 17000043
};

class FeatureProxy : public Proxy<FeatureProxy> {
 public:
  bool IsAvailable(FeatureCategory cat, int level = -1) const;
  int GetAvailableLevel(FeatureCategory cat) const;
  std::vector<FeatureCategory> AvailableFeatures(int level = -1) const;

 private:
  int LevelUsed(int level) const;
};
