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
  const float at = tr->fTimer;
  timers.Enqueue({at, std::move(tr)});
}

void TimerManager::Run(float fTime) { Instance()->CheckTimer(fTime); }

void TimerManager::CheckTimer(float fTime) {
  sRealTime = fTime;
  for (int passes = 0; passes < timers.nSize(); ++passes) {
    // Looked at in place: a frame with nothing due copies no pointer.
    Due* top = timers.MutableMin();
    if (!top->timer) {
      timers.DequeueMin();
      return;
    }
    if (fTime <= top->at) return;
    // The timer leaves its slot while it runs (the slot keeps its due time, which is before any
    // run a callback can schedule, so the slot stays the minimum): afterwards it goes back in
    // with its next due time in one sift, or the slot is dropped. A check nested in a callback
    // finds the empty slot and drops it; the timer is then put back as new.
    std::shared_ptr<Timer> t = std::move(top->timer);
    t->Run();
    top = timers.MutableMin();
    const bool stillTop = top && !top->timer && top->at <= fTime;
    if (t->bKilled) {
      if (stillTop) timers.DequeueMin();
      continue;
    }
    t->fTimer += t->times;
    const float at = t->fTimer;
    if (stillTop)
      timers.ReplaceMin({at, std::move(t)});
    else
      timers.Enqueue({at, std::move(t)});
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
