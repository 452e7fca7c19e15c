// The guild chat board's events: opening the board, polling "chat.getCocChatList" after the
// newest stored message (one poll per cursor in flight), sending a message and lighting the
// main screen's chat hint when someone else wrote.
#pragma once

#include <string>

#include "src/core/base_cs_event_handler.h"
#include "src/core/request.h"

class MsgBoardHandler : public BaseCSEventHandler {
 public:
  MsgBoardHandler();
  // Leaves the bus for the names it still holds (at the end of the run the bus may be gone).
  ~MsgBoardHandler() override;
  void handler(const std::string& eventType, const Values& param) override;
  void GetChatCocListBack(const Json& value);
  int currentChatId = -1;
  int mLastChatId = 0;

 private:
  void Poll();
  void Send(const std::string& text);
  void SendSystem(const Values& param);
};
