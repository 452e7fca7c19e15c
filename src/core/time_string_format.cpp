/*
 * Turns second counts into short countdown labels and calendar dates. Format raises negative
 * counts to 0 and picks the style by mode, giving an empty text for an unknown one. From one
 * minute up FormatCDTime shows two neighbouring units, zeros included, while FormatCDTime2 leaves
 * zero units out.
 */
#include "src/core/time_string_format.h"

#include <charconv>

#include "engine/core/format.h"
#include "engine/core/time.h"
#include "src/core/date_time.h"

namespace {
const char* const kDay = "{0}d";
const char* const kHour = "{0}h";
const char* const kMinute = "{0}m";
const char* const kSecond = "{0}s";

// The parts of a span as a time span shows them: each truncated toward zero.
struct Parts {
  std::int64_t days, hours, minutes, seconds;
};
// Each remainder first removes the larger units: 90061 gives 1 day, 1 hour, 1 minute and 1 second.
Parts Split(std::int64_t s) { return {s / 86400, s % 86400 / 3600, s % 3600 / 60, s % 60}; }
}  // namespace

std::string TimeStringFormat::Format(int leftSeconds, int Mode) {
  std::int64_t s = leftSeconds < 0 ? 0 : leftSeconds;
  if (Mode == Mode_Simple) return FormatCDTime(s, false);
  if (Mode == Mode_Simple2) return FormatCDTime2(s);
  return {};
}

std::string TimeStringFormat::FormatCDTime(std::int64_t spanSeconds, bool hasSpace) {
  // The "{0}d" ... "{0}s" patterns written straight into one buffer: countdown labels are set
  // every second, and this builds no intermediate strings.
  Parts p = Split(spanSeconds);
  // Two 64-bit numbers of up to 20 characters, two units and a blank need at most 43, so to_chars
  // cannot run out of room.
  char out[64];
  char* at = out;
  auto put = [&](std::int64_t v, char unit) {
    at = std::to_chars(at, out + sizeof out, v).ptr;
    *at++ = unit;
  };
  auto pair = [&](std::int64_t a, char ua, std::int64_t b, char ub) {
    put(a, ua);
    if (hasSpace) *at++ = ' ';
    put(b, ub);
  };
  // Smaller units are cut, not rounded: 3725 gives "1h2m" and 3600 gives "1h0m".
  if (spanSeconds < 60) put(p.seconds, 's');
  else if (spanSeconds < 3600) pair(p.minutes, 'm', p.seconds, 's');
  else if (spanSeconds < 86400) pair(p.hours, 'h', p.minutes, 'm');
  else pair(p.days, 'd', p.hours, 'h');
  return std::string(out, at);
}

std::string TimeStringFormat::FormatCDTime2(std::int64_t spanSeconds) {
  Parts p = Split(spanSeconds);
  std::string day = p.days >= 1 ? engine::Format(kDay, p.days) : "";
  std::string hour = p.hours >= 1 ? engine::Format(kHour, p.hours) : "";
  // Minutes are dropped once there is a day, seconds once there is an hour or a day: 86460 gives
  // "1d" and 3605 gives "1h".
  std::string minute = day.empty() && p.minutes >= 1 ? engine::Format(kMinute, p.minutes) : "";
  std::string second = day.empty() && hour.empty() && p.seconds >= 1 ? engine::Format(kSecond, p.seconds) : "";
  // A span of 0 leaves all four empty, so the result is an empty text where FormatCDTime gives
  // "0s".
  return day + hour + minute + second;
}

std::string TimeStringFormat::FormatDateTime(int seconds, int aimZone) {
  std::int64_t s = seconds;
  // Zone 1 shifts to local time and any other value stays at UTC: with an offset of 3600, second
  // 84600 (23:30) falls on 1970-01-02.
  if (aimZone == 1) s += engine::Time::LocalOffsetSeconds();
  DateTime d = DateTime::FromTicks(DateTime::kUnixEpochTicks + s * DateTime::kTicksPerSecond);
  return engine::Format("{0:D4}-{1:D2}-{2:D2}", d.Year(), d.Month(), d.Day());
}
