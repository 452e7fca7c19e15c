// Developer timing probes: each probe class adds up the milliseconds between Enter and Exit on the
// device clock and prints its total. Nothing in normal play starts or stops one.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/format.h"
#include "engine/core/log.h"

template <class T>
class TimeStatistics {
 public:
  static T& Instance() {
    if (!m_instance) m_instance = std::make_unique<T>();
    return *m_instance;
  }

  double time = 0;  // accumulated milliseconds
  std::chrono::steady_clock::time_point startTime{};
  int count = 0;
  bool isEnter = false;

  virtual ~TimeStatistics() = default;

  void Enter() {
    if (isEnter) return;
    isEnter = true;
    startTime = std::chrono::steady_clock::now();
  }
  void Exit() {
    if (!isEnter) return;
    isEnter = false;
    time += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime).count();
    ++count;
  }
  void Reset() {
    isEnter = false;
    count = 0;
    time = 0;
  }
  virtual void Output() { engine::Log::Info(engine::Format("{0}    count:{1}", time, count)); }

 private:
  static inline std::unique_ptr<T> m_instance;
};

// A probe: its label, the seconds, the text after them and the count.
template <class T>
class LabelledStatistics : public TimeStatistics<T> {
 public:
  void Output() override {
    engine::Log::Info(engine::Format("{0}{1}{2}{3}", T::kLabel, this->time / 1000, T::kAfter, this->count));
  }
};

class LoadStatistics : public LabelledStatistics<LoadStatistics> {
 public:
  static constexpr const char* kLabel = "加载耗时：";
  static constexpr const char* kAfter = "s  ";
};
class InstanceStatistics : public LabelledStatistics<InstanceStatistics> {
 public:
  static constexpr const char* kLabel = "实例化耗时：";
  static constexpr const char* kAfter = "s   ";
};
class ThingCtrllerStatistics : public LabelledStatistics<ThingCtrllerStatistics> {
 public:
  static constexpr const char* kLabel = "控制物体耗时：";
  static constexpr const char* kAfter = "s  ";
};
class IsAvailableStatistics : public LabelledStatistics<IsAvailableStatistics> {
 public:
  static constexpr const char* kLabel = "判断矩形区域耗时：";
  static constexpr const char* kAfter = "s   ";
};
class putThingStatistics : public LabelledStatistics<putThingStatistics> {
 public:
  static constexpr const char* kLabel = "加载前判断消耗：";
  static constexpr const char* kAfter = "s  ";
};
