/*
 * Stores only the end time and derives the rest from the clock at each read, so nothing has to
 * tick it.
 */
#include "src/core/smooth_seconds_cd.h"

#include "engine/core/time.h"

void SmoothSecondsCD::Start(int leftCDTime) {
  m_EndTime = engine::Time::realtimeSinceStartup() + static_cast<float>(leftCDTime);
}

float SmoothSecondsCD::leftCD() const { return m_EndTime - engine::Time::realtimeSinceStartup(); }

// With a total of 10 and 5 seconds left this gives 0.5.
float SmoothSecondsCD::leftCDPercent() const {
  if (m_TotalCDTime <= 0) return 0;
  return (m_EndTime - engine::Time::realtimeSinceStartup()) / m_TotalCDTime;
}
