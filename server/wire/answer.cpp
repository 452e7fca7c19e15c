#include "server/wire/answer.h"

#include "server/wire/codec.h"

namespace server::wire {

Json MessageJson(const Message& message) {
  if (message.code == 0 && message.bare) return message.data;
  if (message.data.is_object()) {
    Json out = Json::object();
    out["code"] = message.code;
    for (auto it = message.data.begin(); it != message.data.end(); ++it)
      if (it.key() != "code") out[it.key()] = it.value();
    return out;
  }
  if (message.code == 0) return message.data;
  Json out = Json::object();
  out["code"] = message.code;
  out["msg"] = message.data;
  return out;
}

std::string AnswerText(const Answer& answer) {
  Json out = Json::object();
  out["gmt"] = answer.gmt;
  out["code"] = answer.code;
  out["msg"] = answer.msg;
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string EncodeAnswer(const Answer& answer, bool zip) {
  std::string text = AnswerText(answer);
  return zip ? Base64Encode(ZlibCompress(text)) : text;
}

}  // namespace server::wire
