// Small utilities: capped sums, tolerant comparisons, tags, the watering record, debug switches
// and timing sections.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

class IntX {
 public:
  // The sum of two non-negative amounts, capped at the largest 32-bit value.
  static int SumExceedProtection(int left, int right) {
    std::int64_t sum = static_cast<std::int64_t>(left) + right;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum);
  }
};

class Extensions {
 public:
  static bool AlmostEquals(float target, float second, float floatDiff) { return std::fabs(target - second) < floatDiff; }
};

struct Tags {
  static inline const std::string FLOWERSTAND{"FlowerStand"};
  static inline const std::string MAPCTRLLER{"MapCtrller"};
};

// The login payload's user-info entry "USER_INFO_TYPE_WATER_COUNT".
struct AssistantInfo {
  std::int32_t count = 0;
  std::int32_t theLastTime = 0;  // server second
};

// Debug switches the map controller reads; all loading switches are on.
class DebugSetting {
 public:
  static DebugSetting& Instance();
  bool CloseInstance = false;
  bool EnterVisit = false;
  bool Isparse() const { return true; }
  bool PutThing() const { return true; }
  bool putThing() const { return true; }
  bool IsLoad() const { return true; }
  bool IsKStaticAssetLoaderWrapper() const { return true; }
  bool IsInstance() const { return !EnterVisit; }
};

// A named timing section; only its start is recorded.
class IntervalTime {
 public:
  IntervalTime(std::string title, bool startNow) : title(std::move(title)) {
    if (startNow) Start();
  }
  void Start();
  void Reset() {}
  void End() {}

  std::string title;
  double startTime = 0;
};
