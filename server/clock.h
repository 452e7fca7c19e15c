// The server clock: whole seconds since 1970 as 64 bits (a 32-bit count wraps in 2038).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace server {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowSeconds() const = 0;
};

// The machine's UTC time.
class SystemClock final : public Clock {
 public:
  std::int64_t NowSeconds() const override;
};

// A clock the tests set by hand; safe to read from the server's threads while a test sets it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t seconds = 0) : now_(seconds) {}
  std::int64_t NowSeconds() const override { return now_.load(); }
  void Set(std::int64_t seconds) { now_.store(seconds); }
  void Advance(std::int64_t seconds) { now_.fetch_add(seconds); }

 private:
  std::atomic<std::int64_t> now_;
};

// A clock that follows another one, such as the client's simulated wall clock when the program
// runs in fast mode. Follow() copies the source's reading; call it on the thread that owns the
// source (the client's frame loop, every frame). The server's threads read the copy.
// A restart on the same server data resumes from the last second the clock read there: when
// the source starts earlier (a fast run ends ahead of the machine's time), the clock keeps the
// difference from then on, so it never reads a second before the stored one.
class FollowingClock final : public Clock {
 public:
  explicit FollowingClock(std::function<std::int64_t()> sourceSeconds);
  std::int64_t NowSeconds() const override { return now_.load(); }
  void Follow() { now_.store(source_() + ahead_); }
  void ResumeFrom(std::int64_t storedSeconds);

 private:
  std::function<std::int64_t()> source_;
  std::int64_t ahead_ = 0;  // seconds added to the source's reading
  std::atomic<std::int64_t> now_;
};

}  // namespace server
