// The answer to a package: {"gmt": seconds, "code": package code, "msg": [message, ...]}.
//
// "msg" holds one message per request, in the package's order. A message of a request that
// succeeded is its data as the handler gave it; data that is an object also carries "code": 0 as
// its first member, except a map keyed by ids (Message::Map), which is sent as it is. A failed request's message is an object whose first member is its "code",
// followed by the handler's object members or by "msg" with the handler's text. A package that
// failed as a whole has a non-zero "code" and, when no request could be told apart, "msg" is the
// reason as a text. With compression the whole JSON text is sent as base64 of a zlib stream.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "server/wire/package.h"

namespace server::wire {

struct Message {
  int code = 0;
  Json data = Json::object();
  bool bare = false;  // a success sent exactly as `data`, without "code"

  static Message Ok(Json data = Json::object()) { return {0, std::move(data)}; }
  // A success whose data is a map keyed by ids: a "code" member would read as one more entry.
  static Message Map(Json data) { return {0, std::move(data), true}; }
  static Message Fail(int code, std::string text) { return {code, Json(std::move(text))}; }
};

struct Answer {
  Answer() = default;
  Answer(std::int64_t gmt, int code, Json msg = Json::array(), std::string msgText = {})
      : gmt(gmt), code(code), msg(std::move(msg)), msgText(std::move(msgText)) {}

  std::int64_t gmt = 0;
  int code = 0;
  Json msg = Json::array();
  // The JSON text of `msg` when it was already written (a stored answer): sent as it is instead of
  // writing a big town again. Empty: `msg` is written when the answer is sent. Whoever changes
  // `msg` afterwards clears it.
  std::string msgText;
};

// The message as it stands in "msg"; the data is moved out of a message given up.
Json MessageJson(Message message);

// The JSON text of the answer; invalid UTF-8 in texts is replaced, never thrown.
std::string AnswerText(const Answer& answer);

// The body sent to the client: the JSON text, or its base64 zlib stream when `zip`.
std::string EncodeAnswer(const Answer& answer, bool zip);

}  // namespace server::wire
