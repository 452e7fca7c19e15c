// Format strings as texts in tables carry them: the composite format ("{0:N0}/{1}") over one
// argument of every kind, and the numeric format alone on each value. A malformed format is
// engine::FormatError; anything else (a crash, a hang, another exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view format(reinterpret_cast<const char*>(data), size);
  const std::vector<engine::FormatArg> args = {
      engine::FormatArg(1234567), engine::FormatArg(std::int64_t{-9007199254740993}), engine::FormatArg(2.675),
      engine::FormatArg(-0.5f), engine::FormatArg("text"), engine::FormatArg(true),
      engine::FormatArg(1e300), engine::FormatArg(std::numeric_limits<std::int32_t>::min()),
      engine::FormatArg(std::numeric_limits<std::uint64_t>::max()), engine::FormatArg(-std::numeric_limits<double>::infinity())};
  try {
    (void)engine::FormatList(format, args);
  } catch (const engine::FormatError&) {
  }
  for (const engine::FormatArg& arg : args) {
    try {
      (void)engine::ToString(arg, format);
    } catch (const engine::FormatError&) {
    }
  }
  return 0;
}
