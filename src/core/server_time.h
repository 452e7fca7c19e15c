// The server's clock: whole seconds since 1970, set by every answer's "gmt" and advanced between
// answers by the heartbeat with the whole wall-clock seconds that passed (also in the
// background, in one step), plus the server's time-zone offset. Seconds are 64-bit (a 32-bit
// count wraps in 2038).
#pragma once

#include <cstdint>

#include "src/core/singleton.h"
#include "src/core/values.h"

class ServerTime : public SingletonProvider<ServerTime> {
 public:
  std::int64_t ServerSecond() const { return mServerSecond; }
  // Also (re)registers the heartbeat entry, so the fraction of a second counted since the last
  // whole one is dropped at every answer.
  void SetServerSecond(std::int64_t value);

  int timezoneOffset() const { return m_TimezoneOffset; }
  void SetTimezoneOffset(int seconds);
  std::int64_t timezoneOffsetTicks() const { return m_TimezoneOffsetTicks; }

  // The heartbeat entry: adds the whole seconds counted since its last call.
  void Update(int fireCount, const Values* param);

 private:
  std::int64_t mServerSecond = 0;
  int m_TimezoneOffset = 0;
  std::int64_t m_TimezoneOffsetTicks = 0;
};
