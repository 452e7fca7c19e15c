/*
 * Registers one factory per handler name with CSEventHandlersRegister; each factory call builds a
 * new handler, which the caller owns through the returned unique_ptr.
 */
#include "src/social/social_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/social/mail_handler.h"
#include "src/social/msg_board_handler.h"
#include "src/social/like_handler.h"

void ProvideSocialHandlers() {
  CSEventHandlersRegister::Provide("MailHandler", [] { return std::make_unique<MailHandler>(); });
  CSEventHandlersRegister::Provide("MsgBoardHandler", [] { return std::make_unique<MsgBoardHandler>(); });
  CSEventHandlersRegister::Provide("LikeHandler", [] { return std::make_unique<LikeHandler>(); });
}
