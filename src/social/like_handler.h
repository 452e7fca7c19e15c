// Feature event handler: subscribes to every LikeEvent name.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class LikeHandler : public BaseCSEventHandler {
 public:
  LikeHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
