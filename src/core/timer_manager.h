// Interval timers run in due-time order. Every frame the scheduler runs each timer whose due time
// has passed, then reschedules it by its interval or drops it. The clock is wall-clock (UTC)
// seconds since the scheduler woke, so timers that fell due in the background run on the first
// frames after the return, one run per timer per frame.
//
//   auto t = Timer::Create(5, [](Timer&) { Refresh(); }, /*bAutoRun=*/true, /*bRunOnce=*/false);
//   ...
//   t->Stop();   // dropped unrun when it next comes due
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "src/core/binary_heap_min.h"
#include "src/core/singleton.h"

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using OnTimer = std::function<void(Timer&)>;

  // With an interval of 0 or less the callback runs at once and nothing is scheduled.
  static std::shared_ptr<Timer> Create(float times, OnTimer onTimer, bool bAutoRun, bool bRunOnce);

  void Start();
  // A stopped timer stays stopped: starting it again schedules it, but it is dropped unrun.
  void Stop() { bKilled = true; }
  void Run();

  bool bKilled = false;
  float times = 0;
  float fTimer = 0;
  bool bRunOnce = false;
  OnTimer onTimer;

 private:
  Timer() = default;
};

class TimerManager : public SingleInstance<TimerManager> {
 public:
  static void SetTimer(std::shared_ptr<Timer> timer);
  void SetTimer(std::shared_ptr<Timer> tr, float fTime);
  static void Run(float fTime);
  void CheckTimer(float fTime);

  static float fRealTime() { return sRealTime; }
  // Run at the start of every check that is not nested in a callback, before the due timers,
  // with the check's time: a scheduler of its own on the same clock (the farm's crop ticks).
  static void AddCheckHook(void (*hook)(float fTime)) { sCheckHooks.push_back(hook); }
  int Count() const { return timers.nSize(); }

  void Awake() override;
  void Update() override;
  std::string_view TypeName() const override { return "TimerManager"; }

 private:
  // A scheduled run: its due time and the slot holding its timer, so the heap's entries are
  // small plain values and ordering them reads no timer.
  struct Due {
    float at = 0;
    std::uint32_t slot = 0;
  };
  struct ByDueTime {
    bool operator()(const Due& a, const Due& b) const { return a.at < b.at; }
  };
  std::uint32_t Hold(std::shared_ptr<Timer> timer);
  void Free(std::uint32_t slot);
  // Prefetches the slots and timers of the entries due at fTime, before their callbacks run;
  // reads only.
  void PrefetchDue(float fTime);
  BinaryHeapMin<Due, ByDueTime> timers;
  // The timers by slot; a slot is empty while its timer runs, or stale once its timer went back
  // in elsewhere, and freed when its entry leaves the heap.
  std::vector<std::shared_ptr<Timer>> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> dueSlots_;  // PrefetchDue's list, kept for its buffer
  int checks_ = 0;  // checks running (one nested in a callback makes two)
  std::int64_t _startTimeMs = 0;
  static inline float sRealTime = 0;
  static inline std::vector<void (*)(float)> sCheckHooks;
};
