/*
 * Keeps the server clock running by heartbeat: each new second value registers Update again, which
 * then adds the elapsed count it is given.
 */
#include "src/core/server_time.h"

#include "src/core/heart_beat.h"

void ServerTime::SetServerSecond(std::int64_t value) {
  mServerSecond = value;
  HeartBeat::Instance()->RegistFunByTime(1, -1, HeartBeatDelegate::Bind(this, &ServerTime::Update));
}

void ServerTime::SetTimezoneOffset(int seconds) {
  m_TimezoneOffset = seconds;
  // Widened before multiplying: one hour is 36,000,000,000 ticks, past 32 bits.
  m_TimezoneOffsetTicks = static_cast<std::int64_t>(seconds) * 10'000'000;
}

void ServerTime::Update(int fireCount, const Values*) { mServerSecond += fireCount; }
