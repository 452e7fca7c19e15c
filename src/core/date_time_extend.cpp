/*
 * Both directions move the 1970 epoch onto the chosen wall clock, then add or take off seconds in
 * ticks. A value comes back unchanged only when both calls use the same clock flag and the offset
 * has not moved between them.
 */
#include "src/core/date_time_extend.h"

#include "engine/core/time.h"
#include "src/core/server_time.h"

namespace {
std::int64_t LocalOffsetTicks() {
  return static_cast<std::int64_t>(engine::Time::LocalOffsetSeconds()) * DateTime::kTicksPerSecond;
}
}  // namespace

std::int64_t DateTimeExtend::__server1970Ticks() {
  return __1970Ticks() + ServerTime::Instance().timezoneOffsetTicks();
}

std::int64_t DateTimeExtend::To1970Time(DateTime dateTime, bool fromLocalTime) {
  // Integer division drops part seconds toward zero: 1.9 s after the epoch gives 1, 1.9 s before
  // it gives -1.
  if (fromLocalTime) return (dateTime.Ticks() - LocalOffsetTicks() - __1970Ticks()) / DateTime::kTicksPerSecond;
  return (dateTime.Ticks() - __server1970Ticks()) / DateTime::kTicksPerSecond;
}

DateTime DateTimeExtend::ToDateTimeFrom1970(std::int64_t seconds, bool toLocalTime) {
  if (toLocalTime) return DateTime::FromTicks(__1970Ticks() + LocalOffsetTicks() + seconds * DateTime::kTicksPerSecond);
  return DateTime::FromTicks(__server1970Ticks() + seconds * DateTime::kTicksPerSecond);
}
