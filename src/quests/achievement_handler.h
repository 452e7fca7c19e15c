// Feature event handler: subscribes to every AchievementEvent name.
#pragma once

#include <string>
#include <vector>

#include "src/core/base_cs_event_handler.h"

class AchievementHandler : public BaseCSEventHandler {
 public:
  AchievementHandler();
  void handler(const std::string& eventType, const Values& param) override;
  std::vector<int> finishedAchievementIds;
};
