// Clocks and the frame time the game reads.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Source of real time. Monotonic seconds for frame timing, wall clock for dates.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double MonotonicSeconds() const = 0;
  virtual int64_t WallUtcMilliseconds() const = 0;
  // Device local time minus UTC, in seconds.
  virtual int LocalOffsetSeconds() const = 0;
  // Waits until the monotonic clock reaches the given value (real clock sleeps, test clock jumps).
  virtual void SleepUntil(double monotonicSeconds) = 0;
};

class RealClock final : public Clock {
 public:
  double MonotonicSeconds() const override;
  int64_t WallUtcMilliseconds() const override;
  int LocalOffsetSeconds() const override;
  void SleepUntil(double monotonicSeconds) override;
};

// Stepped by hand in tests and by the fast mode of the frame loop.
class TestClock final : public Clock {
 public:
  explicit TestClock(int64_t wallUtcMs = 1767225600000 /* 2026-01-01T00:00:00Z */, int localOffset = 0)
      : wallStartMs_(wallUtcMs), localOffset_(localOffset) {}
  double MonotonicSeconds() const override { return now_; }
  int64_t WallUtcMilliseconds() const override {
    return wallStartMs_ + static_cast<int64_t>(now_ * 1000.0 + 0.5);
  }
  int LocalOffsetSeconds() const override { return localOffset_; }
  void SleepUntil(double t) override { if (t > now_) now_ = t; }

  void Advance(double seconds) { now_ += seconds; }
  void SetLocalOffset(int seconds) { localOffset_ = seconds; }
  void SetWallUtcMilliseconds(int64_t ms) { wallStartMs_ = ms - static_cast<int64_t>(now_ * 1000.0 + 0.5); }

 private:
  double now_ = 0;
  int64_t wallStartMs_;
  int localOffset_;
};

// What the game reads of time; filled by the frame loop.
class Time {
 public:
  static int frameCount();
  static float time();             // scaled game time since start; pauses in the background
  static float deltaTime();        // scaled, capped at maximumDeltaTime
  static float timeScale();
  static void SetTimeScale(float scale);
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup();  // real time, also across the background
  static double realtimeSinceStartupAsDouble();
  static float maximumDeltaTime();
  static int64_t WallUtcMilliseconds();
  static int64_t WallUtcSeconds() { return WallUtcMilliseconds() / 1000; }
  static int LocalOffsetSeconds();
  static Clock& clock();
};

}  // namespace engine
