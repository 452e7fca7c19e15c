// Hands this room's feature event handlers (MailHandler, MsgBoardHandler, LikeHandler) to the register of the fixed order.
#pragma once

void ProvideSocialHandlers();
