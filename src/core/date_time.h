// A calendar date-time without a time zone, counted in ticks of 100 ns from 0001-01-01 00:00:00
// (the original runtime's representation, so tick arithmetic matches it).
#pragma once

#include <compare>
#include <cstdint>

class DateTime {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

  DateTime() = default;
  static DateTime FromTicks(std::int64_t ticks) { return DateTime(ticks); }
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  std::int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ % kTicksPerDay / (3600 * kTicksPerSecond)); }
  int Minute() const { return static_cast<int>(ticks_ % (3600 * kTicksPerSecond) / (60 * kTicksPerSecond)); }
  int Second() const { return static_cast<int>(ticks_ % (60 * kTicksPerSecond) / kTicksPerSecond); }
  int Millisecond() const { return static_cast<int>(ticks_ % kTicksPerSecond / 10'000); }
  // Midnight at the start of this calendar day.
  DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay); }

  bool operator==(const DateTime&) const = default;
  auto operator<=>(const DateTime&) const = default;

 private:
  explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
  void Civil(int& year, int& month, int& day) const;
  std::int64_t ticks_ = 0;
};
