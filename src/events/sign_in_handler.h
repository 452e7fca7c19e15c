// Feature event handler: subscribes to every SignInEvent name and to "GameEnterEvent_LoginSuccess".
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"

class SignInHandler : public BaseCSEventHandler {
 public:
  SignInHandler();
  void handler(const std::string& eventType, const Values& param) override;
};
