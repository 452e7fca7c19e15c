#include "src/core/server_time.h"

#include "engine/core/app.h"
#include "engine/core/time.h"

namespace {

std::int64_t WallMs() { return engine::App::HasCurrent() ? engine::Time::WallUtcMilliseconds() : 0; }

}  // namespace

std::int64_t ServerTime::ServerSecond() const {
  if (!counting_) return mServerSecond;
  // Whole seconds since the count restarted, taken once each. A wall clock set back lowers the
  // count: the clock stands still until it has caught up again (or the next answer restarts it).
  std::int64_t elapsed = WallMs() - countStartMs_;
  std::int64_t whole = elapsed > 0 ? elapsed / 1000 : 0;
  if (whole > counted_) {
    mServerSecond += whole - counted_;
    counted_ = whole;
  }
  return mServerSecond;
}

void ServerTime::SetServerSecond(std::int64_t value) {
  mServerSecond = value;
  counting_ = true;
  countStartMs_ = WallMs();
  counted_ = 0;
}

void ServerTime::SetTimezoneOffset(int seconds) {
  m_TimezoneOffset = seconds;
  m_TimezoneOffsetTicks = static_cast<std::int64_t>(seconds) * 10'000'000;
}

void ServerTime::Update(int fireCount) {
  // Seconds the heartbeat hands over are counted once, whoever reads first.
  mServerSecond += fireCount;
  counted_ += fireCount;
}
