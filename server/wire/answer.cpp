#include "server/wire/answer.h"

#include "server/wire/codec.h"

namespace server::wire {

Json MessageJson(Message message) {
  if (message.code == 0 && message.bare) return std::move(message.data);
  if (message.data.is_object()) {
    Json out = Json::object();
    // Growing the members would copy every value moved in so far (their keys are const).
    out.get_ref<Json::object_t&>().reserve(message.data.size() + 1);
    out["code"] = message.code;
    for (auto it = message.data.begin(); it != message.data.end(); ++it)
      if (it.key() != "code") out[it.key()] = std::move(it.value());
    return out;
  }
  if (message.code == 0) return std::move(message.data);
  Json out = Json::object();
  out["code"] = message.code;
  out["msg"] = std::move(message.data);
  return out;
}

// The same text as the object {"gmt", "code", "msg"} written whole, without copying "msg" into it.
std::string AnswerText(const Answer& answer) {
  std::string text = "{\"gmt\":" + std::to_string(answer.gmt) + ",\"code\":" + std::to_string(answer.code) + ",\"msg\":";
  if (answer.msgText.empty()) text += answer.msg.dump(-1, ' ', false, Json::error_handler_t::replace);
  else text += answer.msgText;
  text += '}';
  return text;
}

std::string EncodeAnswer(const Answer& answer, bool zip) {
  std::string text = AnswerText(answer);
  return zip ? Base64Encode(ZlibCompress(text)) : text;
}

}  // namespace server::wire
