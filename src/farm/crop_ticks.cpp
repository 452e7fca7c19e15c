#include "src/farm/crop_ticks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/guard.h"
#include "engine/core/reset.h"
#include "src/core/timer_manager.h"
#include "src/farm/farm_ctrllers.h"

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
  s.File({0.f + (times + TimerManager::fRealTime()), times, id});
  return id;
}

void CropTicks::Remove(std::uint32_t id, const FlowerCtrller* crop) {
  CropTicks& s = I();
  if (id < s.owners_.size() && s.owners_[id] == crop) s.owners_[id] = nullptr;
}

std::size_t CropTicks::Count() { return I().held_; }

void CropTicks::Run(float now) { I().RunDue(now); }

void CropTicks::File(const Entry& e) {
  Bucket& b = buckets_[static_cast<std::int64_t>(std::floor(e.at))];
  if (b.entries.empty() && b.entries.capacity() == 0 && !spare_.empty()) {
    b.entries = std::move(spare_.back());
    spare_.pop_back();
  }
  if (!b.entries.empty() && b.entries.back().at > e.at) b.sorted = false;
  b.entries.push_back(e);
  ++held_;
}

void CropTicks::Drop(std::uint32_t id) {
  owners_[id] = nullptr;
  freeIds_.push_back(id);
  --held_;
}

void CropTicks::RunDue(float now) {
  if (running_ || buckets_.empty()) return;
  // The entries due at the start, in due order; what their ticks file waits for the next check.
  due_.clear();
  const auto last = static_cast<std::int64_t>(std::floor(now));
  for (auto it = buckets_.begin(); it != buckets_.end() && it->first <= last;) {
    Bucket& b = it->second;
    if (!b.sorted) {
      std::stable_sort(b.entries.begin() + static_cast<std::ptrdiff_t>(b.head), b.entries.end(),
                       [](const Entry& x, const Entry& y) { return x.at < y.at; });
      b.sorted = true;
    }
    while (b.head < b.entries.size() && b.entries[b.head].at < now) due_.push_back(b.entries[b.head++]);
    if (b.head < b.entries.size()) break;  // the rest of the second is still ahead
    b.entries.clear();
    spare_.push_back(std::move(b.entries));
    it = buckets_.erase(it);
  }
  if (due_.empty()) return;
  running_ = true;
  // Read-only, level by level: the crops, then what each tick reads, so their misses overlap. As
  // many as a core's second-level cache holds with what they read.
  constexpr std::size_t kMost = 256;
  const std::size_t ahead = std::min(due_.size(), kMost);
  if (ahead > 1) {
    for (std::size_t k = 0; k < ahead; ++k) __builtin_prefetch(&owners_[due_[k].id]);
    std::vector<std::uint32_t>& asking = asking_;
    asking.clear();
    for (std::size_t k = 0; k < ahead; ++k)
      if (owners_[due_[k].id]) asking.push_back(static_cast<std::uint32_t>(k));
    for (int step = 0; !asking.empty(); ++step) {
      std::size_t kept = 0;
      for (const std::uint32_t k : asking)
        if (FlowerCtrller::PrefetchTick(*owners_[due_[k].id], due_[k].times, step)) asking[kept++] = k;
      asking.resize(kept);
    }
  }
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
    --held_;
    File({e.at + next, next, e.id});
  }
  running_ = false;
}
