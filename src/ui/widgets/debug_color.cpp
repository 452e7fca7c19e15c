/*
 * Builds a red log line with a time-of-day stamp; DebugColor shifts UTC by the local offset and
 * DebugColorLine formats it.
 */
#include "src/ui/widgets/debug_color.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Utility {

std::string DebugColorLine(const std::string& str, std::int64_t localMs) {
  constexpr std::int64_t kDay = 24LL * 3600 * 1000;
  // % keeps the sign, so a day is added for negative times: -1 becomes 86399999, shown as
  // 23:59:59:999.
  std::int64_t ms = ((localMs % kDay) + kDay) % kDay;
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d:%03d", static_cast<int>(ms / 3600000),
                static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  return "<color=#FF0000>" + str + "</color>   " + stamp;
}

void DebugColor(const std::string& str) {
  const std::int64_t local =
      engine::Time::WallUtcMilliseconds() + static_cast<std::int64_t>(engine::Time::LocalOffsetSeconds()) * 1000;
  engine::Log::Info(DebugColorLine(str, local));
}

}  // namespace Utility
