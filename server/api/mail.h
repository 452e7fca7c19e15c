// The mail records answers carry and the decoding of the texts players send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/store/mail.h"
#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

// The notification flag a new mail raises for its addressee ("game.bubble" "mailBubbleState").
inline constexpr const char* kMailFlag = "mail";

// mailId, userId, senderId, icon, name (in double quotes), content, title, annexList (empty once
// taken), createTime.
wire::Json MailRecord(const store::Mail& mail);
// The first page of the player's unread mails as "game.init" carries it: mail id text -> record.
wire::Json UnreadMailList(store::Transaction& tx, std::int64_t userId);
// A percent-encoded text as UTF-8; nothing for a stray "%", NUL, another control character (line
// breaks and tabs pass where allowed) or ill-formed UTF-8.
std::optional<std::string> DecodeMailText(const std::string& encoded, bool lineBreaks);

}  // namespace server
