// Feature event handler: subscribes to every MailEvent name and to "GameEnterEvent_LoginSuccess".
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class MailHandler : public BaseCSEventHandler {
 public:
  MailHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
