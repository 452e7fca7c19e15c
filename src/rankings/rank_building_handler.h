// Feature event handler: subscribes to every RankBuildingEvent name.
#pragma once

#include <string>
#include <vector>

#include "src/core/base_cs_event_handler.h"

class RankBuildingHandler : public BaseCSEventHandler {
 public:
  RankBuildingHandler();
  void handler(const std::string& eventType, const Values& param) override;
  std::vector<int> rankIds;
};
