// Conversions between seconds since 1970 (UTC) and date-times on the server's wall clock (UTC
// shifted by the offset the server reports) or the device's local time. The game's day boundaries
// are midnights of the server's wall clock:
//   start of today = To1970Time(Get0ClockTime(serverSecond, false), false)
#pragma once

#include <cstdint>

#include "src/core/date_time.h"

class DateTimeExtend {
 public:
  static std::int64_t __1970Ticks() { return DateTime::kUnixEpochTicks; }
  // Read on every call: follows the server's latest offset.
  static std::int64_t __server1970Ticks();

  static std::int64_t To1970Time(DateTime dateTime, bool fromLocalTime);
  static DateTime ToDateTimeFrom1970(std::int64_t seconds, bool toLocalTime);
  static DateTime ToDateTimeFrom1970(int seconds, bool toLocalTime) {
    return ToDateTimeFrom1970(static_cast<std::int64_t>(seconds), toLocalTime);
  }
  static DateTime Get0ClockTime(std::int64_t seconds, bool toLocalTime) {
    return Get0ClockTime(ToDateTimeFrom1970(seconds, toLocalTime));
  }
  static DateTime Get0ClockTime(DateTime dt) { return dt.Date(); }
};
