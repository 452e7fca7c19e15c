// Small utilities: capped sums, tolerant comparisons, comparisons by three-way order, key/value
// records, tags, the watering record, debug switches and timing sections.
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

// Comparisons of two values by their three-way order.
class Formula {
 public:
  template <class T> static bool Greater(const T& a, const T& b) { return Compare(a, b) > 0; }
  template <class T> static bool GEqual(const T& a, const T& b) { return Compare(a, b) >= 0; }
  template <class T> static bool Equal(const T& a, const T& b) { return Compare(a, b) == 0; }
  template <class T> static bool NotEqual(const T& a, const T& b) { return Compare(a, b) != 0; }
  template <class T> static bool Less(const T& a, const T& b) { return Compare(a, b) < 0; }
  template <class T> static bool LEqual(const T& a, const T& b) { return Compare(a, b) <= 0; }

 private:
  template <class T>
  static int Compare(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
  }
};

struct StringIntPair {
  std::string key;
  std::int32_t value = 0;
};
struct StringStringPair {
  std::string key;
  std::string value;
};
struct StringFloatPair {
  std::string key;
  float value = 0;
};

// A task of a formula: only its id is kept, and it is always complete.
class Task {
 public:
  Task(std::int32_t id, std::int32_t /*formula*/) : Id(id) {}
  bool IsComplete() const { return true; }
  std::int32_t Id = 0;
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
