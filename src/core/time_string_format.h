// Countdown and date texts.
//
//   Format(125, Mode_Simple)   -> "2m5s"     (the two largest units, the smaller one always shown)
//   Format(7230, Mode_Simple2) -> "2h"       (compact: zero units left out)
#pragma once

#include <cstdint>
#include <string>

class TimeStringFormat {
 public:
  static constexpr int Mode_Simple = 0;
  static constexpr int Mode_Simple2 = 1;

  // Negative seconds count as 0; a mode other than the two gives the empty text.
  static std::string Format(int leftSeconds, int Mode);
  // Seconds below 60: "45s"; below an hour "2m5s"; below a day "1h0m"; else "1d1h".
  static std::string FormatCDTime(std::int64_t spanSeconds, bool hasSpace);
  static std::string FormatCDTime2(std::int64_t spanSeconds);
  // "2017-03-05": the date in device local time when aimZone is 1, else in UTC.
  static std::string FormatDateTime(int seconds, int aimZone);
};
