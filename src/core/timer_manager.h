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

  // Asked before the callbacks of a check run, for each timer due in it, step by step (every
  // due timer's step 0, then step 1 of those that asked for more, ...): the owner's chance to
  // prefetch what its callback will read, a step for each pointer the next reads follow, so the
  // cache misses of all the frame's due timers overlap. Reads only; true to be asked the next step.
  using Prefetch = bool (*)(const void* owner, const Timer& timer, int step);
  void SetPrefetch(Prefetch fn, const void* owner) {
    prefetch_ = fn;
    prefetchOwner_ = owner;
  }

  bool bKilled = false;
  float times = 0;
  float fTimer = 0;
  bool bRunOnce = false;
  OnTimer onTimer;

 private:
  friend class TimerManager;
  Timer() = default;
  Prefetch prefetch_ = nullptr;
  const void* prefetchOwner_ = nullptr;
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
  // Lists the entries due at fTime and prefetches, level by level, their slots, their timers
  // and what each timer's owner asks for; reads only.
  void PrefetchDue(float fTime);
  BinaryHeapMin<Due, ByDueTime> timers;
  // The timers by slot; a slot is empty while its timer runs, or stale once its timer went back
  // in elsewhere, and freed when its entry leaves the heap.
  std::vector<std::shared_ptr<Timer>> slots_;
  std::vector<std::uint32_t> freeSlots_;
  // PrefetchDue's lists, kept for their buffers.
  std::vector<std::uint32_t> dueSlots_;
  std::vector<const Timer*> dueTimers_;
  int checks_ = 0;  // checks running (one nested in a callback makes two)
  std::int64_t _startTimeMs = 0;
  static inline float sRealTime = 0;
  static inline std::vector<void (*)(float)> sCheckHooks;
};
