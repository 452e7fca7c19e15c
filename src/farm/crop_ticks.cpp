#include "src/farm/crop_ticks.h"

#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/reset.h"
#include "src/core/timer_manager.h"
#include "src/farm/crop_stage_tick.h"

namespace {
// The whole second a time on the timers' clock falls in (floor, without the library call).
std::int64_t SecondOf(float t) {
  const auto s = static_cast<std::int64_t>(t);
  return s - (t < static_cast<float>(s) ? 1 : 0);
}
}  // namespace

CropTicks& CropTicks::I() {
  // Never destroyed: a crop torn down at exit still removes its record.
  static CropTicks& ticks = *new CropTicks;
  static const bool hooked = [] {
    TimerManager::AddCheckHook(&CropTicks::Run);
    // A new world starts its clock again: what was filed belongs to crops of the old one.
    engine::AddResetHook([] { ticks = CropTicks(); });
    return true;
  }();
  (void)hooked;
  return ticks;
}

std::uint32_t CropTicks::Add(FlowerCtrller* crop, float times) {
  CropTicks& s = I();
  TimerManager::Instance();  // the checks that run the ticks
  std::uint32_t id;
  if (s.freeIds_.empty()) {
    id = static_cast<std::uint32_t>(s.owners_.size());
    s.owners_.push_back(crop);
  } else {
    id = s.freeIds_.back();
    s.freeIds_.pop_back();
    s.owners_[id] = crop;
  }
  // As a timer started now sums it: 0 + (interval + now).
  Filed none;
  s.File({0.f + (times + TimerManager::fRealTime()), times, id}, none);
  ++s.held_;
  return id;
}

void CropTicks::Remove(std::uint32_t id, const FlowerCtrller* crop) {
  CropTicks& s = I();
  if (id < s.owners_.size() && s.owners_[id] == crop) s.owners_[id] = nullptr;
}

std::size_t CropTicks::Count() { return I().held_; }

void CropTicks::Run(float now) { I().RunDue(now); }

// Inlined into the check, where every tick files its next.
[[gnu::always_inline]] inline void CropTicks::File(const Entry& e, Filed& last) {
  noneBefore_ = std::min(noneBefore_, e.at);
  // Records filed one after another mostly go to one second: the bucket found for the last.
  if (last.bucket && e.at >= last.from && e.at < last.to) [[likely]] {
    last.bucket->Append(e);
    ++inRing_;
    return;
  }
  // A due time already past goes with the window's first second, where it sorts first.
  const std::int64_t second = std::max(base_, SecondOf(e.at));
  const bool inRing = second - base_ < kRing;
  // Most ticks go to a second of the ring whose bucket has its buffer.
  if (inRing && !ring_.empty()) [[likely]] {
    if (Bucket& b = ring_[static_cast<std::size_t>(second & (kRing - 1))]; b.entries.capacity() != 0) [[likely]] {
      b.Append(e);
      ++inRing_;
      last = {&b, static_cast<float>(second), static_cast<float>(second + 1)};
      return;
    }
  }
  last = {};
  FileAnywhere(e, second, inRing);
}

void CropTicks::FileAnywhere(const Entry& e, std::int64_t second, bool inRing) {
  if (ring_.empty()) ring_.resize(kRing);
  Bucket& b = inRing ? ring_[static_cast<std::size_t>(second & (kRing - 1))] : far_[second];
  if (b.entries.capacity() == 0 && !spare_.empty()) {
    b.entries = std::move(spare_.back());
    spare_.pop_back();
  }
  b.Append(e);
  if (inRing) ++inRing_;
}

void CropTicks::Release(Bucket& b) {
  b.entries.clear();
  spare_.push_back(std::move(b.entries));
  b.entries = {};
  b.head = 0;
  b.sorted = true;
}

void CropTicks::MoveWindow(std::int64_t second) {
  base_ = second;
  while (!far_.empty() && far_.begin()->first - base_ < kRing) {
    Bucket& slot = ring_[static_cast<std::size_t>(far_.begin()->first & (kRing - 1))];
    slot = std::move(far_.begin()->second);
    inRing_ += slot.entries.size() - slot.head;
    far_.erase(far_.begin());
  }
}

void CropTicks::WindowBack(std::int64_t second) {
  std::vector<Entry> pending;
  for (Bucket& b : ring_) {
    pending.insert(pending.end(), b.entries.begin() + static_cast<std::ptrdiff_t>(b.head), b.entries.end());
    if (b.entries.capacity()) Release(b);
  }
  // Seconds in window order (stable: equal due times keep their filing order).
  std::stable_sort(pending.begin(), pending.end(), &Entry::EarlierDue);
  inRing_ = 0;
  MoveWindow(second);
  Filed last;
  for (const Entry& e : pending) File(e, last);
}

void CropTicks::Drop(std::uint32_t id) {
  owners_[id] = nullptr;
  freeIds_.push_back(id);
  --held_;
}

void CropTicks::RunDue(float now) {
  if (running_ || held_ == 0 || now <= noneBefore_) return;
  // The entries due at the start, in due order; what their ticks file waits for the next check.
  due_.clear();
  const auto last = SecondOf(now);
  if (last < base_) WindowBack(last);
  while (base_ <= last) {
    if (inRing_ == 0) {
      // Nothing in the window: on to the first far second, or to now.
      const std::int64_t next = far_.empty() ? last : std::min(last, far_.begin()->first);
      if (next > base_) MoveWindow(next);
      if (inRing_ == 0) {
        if (!far_.empty()) noneBefore_ = static_cast<float>(far_.begin()->first);
        break;
      }
    }
    Bucket& b = ring_[static_cast<std::size_t>(base_ & (kRing - 1))];
    if (!b.sorted) {
      std::stable_sort(b.entries.begin() + static_cast<std::ptrdiff_t>(b.head), b.entries.end(), &Entry::EarlierDue);
      b.sorted = true;
    }
    // Each due crop's lines are asked for as it is listed, so the misses of a second's hundred
    // ticks overlap instead of queueing behind each tick.
    const Entry* const from = b.entries.data() + b.head;
    const Entry* const end = b.entries.data() + b.entries.size();
    const Entry* e = from;
    for (; e != end && e->at < now; ++e)
      if (const FlowerCtrller* crop = owners_[e->id]) crop->PrefetchTick();
    due_.insert(due_.end(), from, e);
    b.head += static_cast<std::uint32_t>(e - from);
    inRing_ -= static_cast<std::size_t>(e - from);
    if (e != end) {  // the rest of the second is still ahead
      noneBefore_ = e->at;
      break;
    }
    if (b.entries.capacity()) Release(b);
    if (base_ == last) {  // more of this second may still be filed
      noneBefore_ = static_cast<float>(last + 1);
      break;
    }
    MoveWindow(base_ + 1);
  }
  if (due_.empty()) return;
  running_ = true;
  // Crops due together mostly grow on together: their next ticks go to one second. The ring's
  // buckets stay in place, and the window does not move, while the ticks run.
  Filed filed;
  for (const Entry& e : due_) {
    FlowerCtrller* crop = owners_[e.id];
    if (!crop) {
      Drop(e.id);
      continue;
    }
    float next = e.times;
    // A tick that throws is logged and the crop keeps its schedule.
    engine::Guard("crop tick", [&] { next = crop->StageTick(e.times); });
    if (owners_[e.id] != crop) {  // ripe, or gone during the tick
      Drop(e.id);
      continue;
    }
    File({e.at + next, next, e.id}, filed);  // held still: the count stays
  }
  running_ = false;
}
