// The fast mode's clock: simulated, each frame jumping to its end, until `RunInRealTime`; from then
// on it goes on from where it stood at the pace of the real clock and sleeps for real, so a session
// played fast can be left at rest in real time (the window's cost at rest after long play).
#pragma once

#include <cstdint>

#include "engine/core/time.h"

namespace bellmeadow {

class FastClock final : public engine::Clock {
 public:
  FastClock(std::int64_t wallUtcMs, int localOffset) : wallStartMs_(wallUtcMs), localOffset_(localOffset) {}
  double MonotonicSeconds() const override { return real_ ? base_ + (real_clock_.MonotonicSeconds() - realBase_) : now_; }
  std::int64_t WallUtcMilliseconds() const override {
    return wallStartMs_ + static_cast<std::int64_t>(MonotonicSeconds() * 1000.0 + 0.5);
  }
  int LocalOffsetSeconds() const override { return localOffset_; }
  void SleepUntil(double t) override {
    if (real_) real_clock_.SleepUntil(realBase_ + (t - base_));
    else if (t > now_) now_ = t;
  }
  void RunInRealTime() {
    if (real_) return;
    base_ = now_;
    realBase_ = real_clock_.MonotonicSeconds();
    real_ = true;
  }
  bool realTime() const { return real_; }

 private:
  engine::RealClock real_clock_;
  bool real_ = false;
  double now_ = 0, base_ = 0, realBase_ = 0;
  std::int64_t wallStartMs_;
  int localOffset_;
};

}  // namespace bellmeadow
