// The client's reading of a server answer on arbitrary bytes: base64 + zlib when the first byte
// says the answer is compressed, the JSON text, the envelope ("gmt", "code", "msg"), and every
// message through the "game.init" payload binding. Errors are results; a crash, a hang or an
// exception is a fault.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "src/core/zip_codec.h"
#include "src/data/vo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    std::optional<std::string> inflated = ZipCodec::Decompress(text);
    if (!inflated) return 0;
    text = std::move(*inflated);
  }
  engine::json::ParseResult parsed = engine::json::ParseJson(text);
  if (!parsed) return 0;
  const engine::json::Json& answer = parsed.value;
  std::vector<engine::json::Json> messages;
  if (answer.is_object()) {
    if (auto it = answer.find("msg"); it != answer.end() && !it->is_null()) {
      if (it->is_array()) messages.assign(it->begin(), it->end());
      else messages.push_back(*it);
    }
  } else {
    messages.push_back(answer);  // the binding on a bare payload as well
  }
  for (const engine::json::Json& message : messages) {
    GameInitAck ack;
    (void)MapGameInitAck(message, ack);
  }
  return 0;
}
