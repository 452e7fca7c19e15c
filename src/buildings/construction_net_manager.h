// The two construction requests a building controller sends, "building.upgrade" and
// "building.cutRibbon", handing the answer's records to the caller. An upgrade refused as not
// possible now (20205, 20206, 30105) is handled quietly; other codes take the usual error road.
#pragma once

#include <functional>

#include "src/buildings/building_info.h"
#include "src/core/grid.h"
#include "src/core/request.h"

class ConstructionNetManager {
 public:
  using Success = std::function<void(const Vo::Ground&, const Vo::Building&)>;
  static void RequestConstructionUpgrade(const Grid& grid, int gridLayer, Success successCallback, ServiceFail failedCallback = {});
  static void RequestConstructionCutRibbon(const Grid& grid, int gridLayer, Success successCallback,
                                           ServiceFail failedCallback = {});
  // Whether a failed upgrade's code is handled without a message.
  static bool IsQuietUpgradeFailure(int code) { return code == 20205 || code == 20206 || code == 30105; }
};
