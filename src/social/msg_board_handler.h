// Feature event handler: subscribes to every MsgBoardEvent name.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class MsgBoardHandler : public BaseCSEventHandler {
 public:
  MsgBoardHandler();
  void handler(const std::string& eventType, const Values& param) override;
  int currentChatId = -1;
};
