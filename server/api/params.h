// Readers of a request's positional parameters, and the caller check: a user id parameter must
// be the session's user. Each reader gives nothing when the parameter is absent or mistyped;
// the handler then answers BadParameter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "server/api/api.h"
#include "server/store/players.h"

namespace server {

// An integer within 32 bits (the client's int).
std::optional<std::int64_t> IntParam(const Context& c, std::size_t index);
std::optional<std::string> TextParam(const Context& c, std::size_t index);
const Json* ParamOf(const Context& c, std::size_t index);

Message BadParameter(const std::string& what);
// A gain or stock that would take a count past 32 bits: a game refusal shown as a dialog.
Message AmountTooLarge();
// A refusal with its code and the reason.
Message Refuse(int code, const std::string& why);

// The client's second at `index`, which decides nothing but must be an integer: nothing when it
// is, else the refusal to answer.
std::optional<Message> CheckClientSecond(const Context& c, std::size_t index);

// A positive decimal id written as text (an item's recycleId); nothing for any other text.
std::optional<std::int64_t> ParsePositiveId(const std::string& text);

// Nothing when parameter `index` is the session user's id; otherwise the refusal to answer.
std::optional<Message> CheckCaller(const Context& c, std::size_t index = 0);

// The session user's player; kVisitTargetUnavailable when the user has no town.
std::variant<store::Player, Message> LoadCaller(Context& c);

}  // namespace server
