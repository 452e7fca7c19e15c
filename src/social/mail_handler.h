// Feature event handler: subscribes to every MailEvent name and to "GameEnterEvent_LoginSuccess",
// after which it polls "game.bubble" every `mailUpdateInterval` seconds, for the rest of the run.
#pragma once

#include <memory>
#include <string>

#include "src/core/base_cs_event_handler.h"

class MailHandler : public BaseCSEventHandler {
 public:
  MailHandler();
  void handler(const std::string& eventType, const Values& param) override;
  static void StartBubblePoll();
  // The poll's latest request.
  static inline std::shared_ptr<class GameBubble> latestBubble;
};
