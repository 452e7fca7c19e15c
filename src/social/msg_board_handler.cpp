#include "src/social/msg_board_handler.h"

#include "engine/core/log.h"
#include "src/core/feature_events.h"

MsgBoardHandler::MsgBoardHandler() {
  RegistEvent<MsgBoardEvent>();
}

void MsgBoardHandler::handler(const std::string& eventType, const Values&) {
  // Not built yet: "MsgBoardPanel" and the guild chat requests.
  engine::Log::Debug("MsgBoardHandler: " + eventType + " has no action yet");
}
