// The server's clock: whole seconds since 1970, set by every answer's "gmt" and advanced between
// answers by the whole wall-clock seconds that passed (also in the background), plus the
// server's time-zone offset. Seconds are 64-bit (a 32-bit count wraps in 2038).
#pragma once

#include <cstdint>

#include "src/core/singleton.h"

class ServerTime : public SingletonProvider<ServerTime> {
 public:
  // The set value plus the whole wall-clock seconds counted since it was set. Each set restarts
  // the count, so the fraction of a second since the last whole one is dropped at every answer.
  std::int64_t ServerSecond() const;
  void SetServerSecond(std::int64_t value);

  int timezoneOffset() const { return m_TimezoneOffset; }
  void SetTimezoneOffset(int seconds);
  std::int64_t timezoneOffsetTicks() const { return m_TimezoneOffsetTicks; }

  // Adds whole seconds the heartbeat counted.
  void Update(int fireCount);

 private:
  mutable std::int64_t mServerSecond = 0;
  int m_TimezoneOffset = 0;
  std::int64_t m_TimezoneOffsetTicks = 0;
  bool counting_ = false;
  std::int64_t countStartMs_ = 0;  // wall clock when the count restarted
  mutable std::int64_t counted_ = 0;  // whole seconds already added since then
};
