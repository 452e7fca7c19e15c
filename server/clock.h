// The server clock: whole seconds since 1970 as 64 bits (a 32-bit count wraps in 2038).
#pragma once

#include <atomic>
#include <cstdint>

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

}  // namespace server
