// Feature event handler of the depots: opens the storage, upgrade and storage-full windows,
// shows the storage-full tip, carries out a depot's level-up and keeps each depot's item order
// current when items come and go.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class BuildingInfo;
class DepotInfo;

class DepotHandler : public BaseCSEventHandler {
 public:
  DepotHandler();
  void handler(const std::string& eventType, const Values& param) override;
  // Opens "StorageUpgradePanel" for the depot, unless it has the largest capacity of its kind.
  void openStorageUpgradePanel(DepotInfo* depotInfo);
  // The depot whose windows were last opened or named; null once it left the town's data.
  BuildingInfo* openInfo() const;

 private:
  void OpenStoragePanel(DepotInfo* depot);
  // Checks every cost, takes them as one list, then gives the experience, sends the upgrade and
  // broadcasts the events. False (nothing changes) when something is short or no depot is open.
  bool LevelUp(DepotInfo* depot);
  BuildingInfo* openInfo_ = nullptr;
};
