#include "src/core/timer_manager.h"

#include "engine/core/guard.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"

std::shared_ptr<Timer> Timer::Create(float times, OnTimer onTimer, bool bAutoRun, bool bRunOnce) {
  std::shared_ptr<Timer> timer(new Timer());
  if (times <= 0) {
    if (onTimer) onTimer(*timer);
    return timer;
  }
  timer->times = times;
  timer->onTimer = std::move(onTimer);
  timer->bRunOnce = bRunOnce;
  if (bAutoRun) timer->Start();
  return timer;
}

void Timer::Start() { TimerManager::SetTimer(shared_from_this()); }

void Timer::Run() {
  if (bKilled) return;
  // A callback that throws is logged and the timer keeps its schedule.
  if (onTimer) engine::Guard("timer", [&] { onTimer(*this); });
  if (bRunOnce) bKilled = true;
}

void TimerManager::SetTimer(std::shared_ptr<Timer> timer) { Instance()->SetTimer(std::move(timer), sRealTime); }

void TimerManager::SetTimer(std::shared_ptr<Timer> tr, float fTime) {
  if (!tr) return;
  tr->fTimer += tr->times + fTime;
  timers.Enqueue(std::move(tr));
}

void TimerManager::Run(float fTime) { Instance()->CheckTimer(fTime); }

void TimerManager::CheckTimer(float fTime) {
  sRealTime = fTime;
  for (int passes = 0; passes < timers.nSize(); ++passes) {
    // Looked at in place: a frame with nothing due copies no pointer.
    const std::shared_ptr<Timer>* top = timers.Min();
    if (!*top) {
      timers.DequeueMin();
      return;
    }
    if (fTime <= (*top)->fTimer) return;
    // Taken out before it runs, so a callback that schedules other timers cannot make the
    // removal take the wrong one.
    std::shared_ptr<Timer> t = timers.DequeueMin();
    t->Run();
    if (!t->bKilled) {
      t->fTimer += t->times;
      timers.Enqueue(std::move(t));
    }
  }
}

void TimerManager::Awake() {
  static bool hooked = (engine::AddResetHook([] { sRealTime = 0; }), true);
  (void)hooked;
  _startTimeMs = engine::Time::WallUtcMilliseconds();
}

void TimerManager::Update() {
  CheckTimer(static_cast<float>(static_cast<double>(engine::Time::WallUtcMilliseconds() - _startTimeMs) / 1000.0));
}
