/*
 * Reads the machine's time, and shifts a following clock forward by a fixed offset when stored
 * time is ahead of its source.
 */
#include "server/clock.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace server {

std::int64_t SystemClock::NowSeconds() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

FollowingClock::FollowingClock(std::function<std::int64_t()> sourceSeconds)
    : source_(std::move(sourceSeconds)), now_(source_ ? source_() : 0) {
  if (!source_) source_ = [] { return std::int64_t{0}; };
}

void FollowingClock::ResumeFrom(std::int64_t storedSeconds) {
  // With 100 stored and a source at 40, ahead_ becomes 60; a source already past 100 gives 0.
  ahead_ = std::max<std::int64_t>(0, storedSeconds - source_());
  Follow();
}

}  // namespace server
