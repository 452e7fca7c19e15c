#include "src/core/timer_manager.h"

#include "engine/core/guard.h"
#include "engine/core/prefetch.h"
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

std::uint32_t TimerManager::Hold(std::shared_ptr<Timer> timer) {
  if (freeSlots_.empty()) {
    slots_.push_back(std::move(timer));
    return static_cast<std::uint32_t>(slots_.size() - 1);
  }
  const std::uint32_t slot = freeSlots_.back();
  freeSlots_.pop_back();
  slots_[slot] = std::move(timer);
  return slot;
}

void TimerManager::Free(std::uint32_t slot) {
  slots_[slot].reset();
  freeSlots_.push_back(slot);
}

void TimerManager::SetTimer(std::shared_ptr<Timer> tr, float fTime) {
  if (!tr) return;
  tr->fTimer += tr->times + fTime;
  const float at = tr->fTimer;
  timers.Enqueue({at, Hold(std::move(tr))});
}

void TimerManager::Run(float fTime) { Instance()->CheckTimer(fTime); }

void TimerManager::PrefetchDue(float fTime) {
  // As many as a core's second-level cache holds with what their callbacks read; past that,
  // lines prefetched first would leave before their callbacks run.
  constexpr std::size_t kMost = 256;
  dueSlots_.clear();
  timers.ForEachLeading([&](const Due& d) { return d.at < fTime && dueSlots_.size() < kMost; },
                        [&](const Due& d) {
                          engine::Prefetch(&slots_[d.slot]);
                          dueSlots_.push_back(d.slot);
                        });
  if (dueSlots_.size() < 2) return;  // one callback: nothing to overlap its misses with
  for (const std::uint32_t slot : dueSlots_)
    if (const Timer* t = slots_[slot].get()) {
      engine::Prefetch(t);
      engine::Prefetch(reinterpret_cast<const char*>(t) + sizeof(Timer) - 1);
    }
}

void TimerManager::CheckTimer(float fTime) {
  sRealTime = fTime;
  struct Depth {
    int& n;
    explicit Depth(int& c) : n(++c) {}
    ~Depth() { --n; }
  } depth(checks_);
  if (checks_ == 1) {
    for (const auto hook : sCheckHooks) hook(fTime);
    PrefetchDue(fTime);
  }
  // Each timer due at the start runs once. One that ran and is due again (catching up after the
  // background) is set aside when it comes first again, so the others still run, and goes back
  // in after the check, in the order set aside.
  const std::uint64_t checkStart = timers.NextSeq();
  std::vector<Due> again;
  while (timers.nSize() > 0) {
    // Looked at in place: a frame with nothing due copies no pointer.
    const Due top = *timers.MutableMin();
    if (!slots_[top.slot]) {
      // The running timer's entry, seen by a check nested in its callback: left to the outer one.
      if (checks_ > 1) break;
      timers.DequeueMin();  // a stale entry
      Free(top.slot);
      continue;
    }
    if (fTime <= top.at) break;
    if (timers.MinSeq() >= checkStart) {
      again.push_back(timers.DequeueMin());
      continue;
    }
    // The timer leaves its slot while it runs; its entry stays the minimum (a callback schedules
    // runs after now only), so afterwards it goes back in with its next due time in one sift, or
    // the entry leaves. Should another entry have come first, the entry is left stale and the
    // timer goes back in as new.
    std::shared_ptr<Timer> t = std::move(slots_[top.slot]);
    t->Run();
    const bool stillTop = timers.MutableMin()->slot == top.slot;
    if (t->bKilled) {
      if (stillTop) {
        timers.DequeueMin();
        Free(top.slot);
      }
      continue;
    }
    t->fTimer += t->times;
    const float at = t->fTimer;
    if (stillTop) {
      slots_[top.slot] = std::move(t);
      timers.ReplaceMin({at, top.slot});
    } else {
      timers.Enqueue({at, Hold(std::move(t))});
    }
  }
  for (const Due& d : again) timers.Enqueue(d);
}

void TimerManager::Awake() {
  static bool hooked = (engine::AddResetHook([] { sRealTime = 0; }), true);
  (void)hooked;
  _startTimeMs = engine::Time::WallUtcMilliseconds();
}

void TimerManager::Update() {
  CheckTimer(static_cast<float>(static_cast<double>(engine::Time::WallUtcMilliseconds() - _startTimeMs) / 1000.0));
}
