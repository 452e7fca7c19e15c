/*
 * Reads real time from the operating system and gives the game static access to the frame values
 * of the current app. The frame getters fetch the app's TimeState on each call and narrow its
 * doubles to float. Wall time and the local offset go through clock(), which falls back to a
 * shared RealClock when no app exists.
 */
#include "engine/core/time.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "engine/core/app.h"

namespace engine {

double RealClock::MonotonicSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t RealClock::WallUtcMilliseconds() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int RealClock::LocalOffsetSeconds() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int>(local.tm_gmtoff);
}

void RealClock::SleepUntil(double t) {
  double now = MonotonicSeconds();
  // A time already reached returns at once, so a late caller does not sleep.
  if (t > now) std::this_thread::sleep_for(std::chrono::duration<double>(t - now));
}

namespace {
App::TimeState& TimeStateOf() {
  // Without an app this one object is shared, so a time scale set then is read back by later calls
  // without an app.
  static App::TimeState none;
  return App::HasCurrent() ? App::Current().timeState() : none;
}
}  // namespace

int Time::frameCount() { return TimeStateOf().frameCount; }
float Time::time() { return static_cast<float>(TimeStateOf().time); }
float Time::deltaTime() { return static_cast<float>(TimeStateOf().deltaTime); }
float Time::timeScale() { return static_cast<float>(TimeStateOf().timeScale); }
void Time::SetTimeScale(float scale) { TimeStateOf().timeScale = scale < 0 ? 0 : scale; }
float Time::unscaledTime() { return static_cast<float>(TimeStateOf().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(TimeStateOf().unscaledDeltaTime); }
float Time::maximumDeltaTime() { return static_cast<float>(TimeStateOf().maximumDeltaTime); }
double Time::realtimeSinceStartupAsDouble() {
  if (!App::HasCurrent()) return 0;
  // Subtracted in double, so the float version narrows only the small difference.
  return App::Current().clock().MonotonicSeconds() - TimeStateOf().startReal;
}
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
int64_t Time::WallUtcMilliseconds() { return clock().WallUtcMilliseconds(); }
int Time::LocalOffsetSeconds() { return clock().LocalOffsetSeconds(); }

Clock& Time::clock() {
  static RealClock real;
  return App::HasCurrent() ? App::Current().clock() : static_cast<Clock&>(real);
}

}  // namespace engine
