#include "src/map/thing_updater.h"

#include <algorithm>

#include "src/buildings/building_info.h"
#include "src/core/server_time.h"
#include "src/map/map_ctrller.h"

namespace {
// std::push_heap and friends keep a max-heap: the order is reversed for the earliest due first.
struct Later {
  template <class N>
  bool operator()(const N& a, const N& b) const {
    return a.due > b.due;
  }
};
bool IsScheduled(const ThingCtrller* thing) { return thing->TickDue() != ThingCtrller::kTickEveryFrame; }
}  // namespace

void ThingUpdater::AddConstruction(ThingCtrller* thing) {
  if (!thing) return;
  // Counting down again calls off a removal asked for earlier (a step that ends and starts the
  // next one in the same tick stays registered).
  std::erase_if(removeLater_, [thing](const engine::Ref<ThingCtrller>& t) { return t.get() == thing; });
  std::erase_if(removedWhileTicking_, [thing](const engine::Ref<ThingCtrller>& t) { return t.get() == thing; });
  if (IsScheduled(thing)) {
    Scheduled& s = scheduled_[thing];
    if (s.thing.get() != thing) s = Scheduled{thing};  // new, or a dead thing's address taken again
    if (ticking_) afterTicks_.push_back(thing);
    else Schedule(thing);
    return;
  }
  for (auto& t : things_)
    if (t.get() == thing) return;
  things_.push_back(thing);
}

void ThingUpdater::RemoveConstruction(ThingCtrller* thing, bool immediate) {
  if (!thing) return;
  if (!immediate) {
    removeLater_.push_back(thing);
    return;
  }
  if (ticking_) {
    removedWhileTicking_.push_back(thing);
    return;
  }
  Forget(thing);
}

void ThingUpdater::Forget(ThingCtrller* thing) {
  std::erase_if(things_, [thing](const engine::Ref<ThingCtrller>& t) { return t.get() == thing || !t.get(); });
  // Its heap nodes go stale with it and are dropped when they come up.
  scheduled_.erase(thing);
}

void ThingUpdater::Wake(ThingCtrller* thing) {
  auto it = scheduled_.find(thing);
  if (it == scheduled_.end() || it->second.thing.get() != thing) return;
  // During the ticks the node waits for the end of the walk, so it ticks at the next frame.
  if (ticking_) wakesAfterTicks_.push_back(thing);
  else Push(it->second, ThingCtrller::kTickAtOnce);
}

std::size_t ThingUpdater::count() const {
  std::size_t n = 0;
  for (const auto& t : things_) n += t.get() != nullptr;
  for (const auto& [key, s] : scheduled_) n += s.thing.get() != nullptr;
  return n;
}

void ThingUpdater::Push(Scheduled& s, std::int64_t due) {
  s.due = due;
  s.stamp = ++stamps_;
  if (due == ThingCtrller::kTickNever) return;  // only a record change or a wake calls it
  heap_.push_back({due, s.stamp, s.thing.get()});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void ThingUpdater::Schedule(ThingCtrller* key) {
  auto it = scheduled_.find(key);
  if (it == scheduled_.end()) return;
  Scheduled& s = it->second;
  ThingCtrller* thing = s.thing.get();
  if (!thing) {
    scheduled_.erase(it);
    return;
  }
  s.info = thing->Item.buidlingInfo;
  s.version = s.info ? s.info->version() : 0;
  Push(s, thing->TickDue());
  if (heap_.size() > 2 * scheduled_.size() + 64) CompactHeap();
}

void ThingUpdater::CompactHeap() {
  std::erase_if(scheduled_, [](const auto& e) { return !e.second.thing.get(); });
  heap_.clear();
  for (auto& [key, s] : scheduled_)
    if (s.stamp != 0 && s.due != ThingCtrller::kTickNever) heap_.push_back({s.due, s.stamp, key});
  std::make_heap(heap_.begin(), heap_.end(), Later{});
}

void ThingUpdater::TickScheduled() {
  const std::int64_t now = ServerTime::Instance().ServerSecond();
  auto take = [this](ThingCtrller* key, Scheduled& s) {
    if (s.queued) return;
    s.queued = true;
    due_.push_back(key);
  };
  // A building record changed somewhere: the things whose record it was tick now.
  if (const std::uint64_t latest = BuildingInfo::LatestVersion(); latest != recordsSeen_) {
    recordsSeen_ = latest;
    for (auto& [key, s] : scheduled_) {
      const ThingCtrller* thing = s.thing.get();
      if (!thing) continue;
      const BuildingInfo* info = thing->Item.buidlingInfo;
      if (info != s.info || (info && info->version() != s.version)) take(key, s);
    }
  }
  while (!heap_.empty() && heap_.front().due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    const Node n = heap_.back();
    heap_.pop_back();
    auto it = scheduled_.find(n.key);
    if (it == scheduled_.end() || it->second.stamp != n.stamp) continue;  // stale
    it->second.stamp = 0;
    take(n.key, it->second);
  }
  // A tick may add or drop things (the table may grow): each is looked up again.
  for (ThingCtrller* key : due_) {
    auto it = scheduled_.find(key);
    if (it == scheduled_.end()) continue;
    it->second.queued = false;
    ThingCtrller* thing = it->second.thing.get();
    if (!thing) continue;
    thing->Tick();
    afterTicks_.push_back(key);
  }
  due_.clear();
}

void ThingUpdater::Update() {
  ticking_ = true;
  const std::size_t n = things_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (ThingCtrller* c = things_[i].get()) c->Tick();
  if (!scheduled_.empty()) TickScheduled();
  ticking_ = false;
  if (!removedWhileTicking_.empty()) {
    std::vector<engine::Ref<ThingCtrller>> removed;
    removed.swap(removedWhileTicking_);
    // Forget sweeps the dead entries too; LateUpdate sweeps them in any case.
    for (auto& t : removed)
      if (ThingCtrller* c = t.get()) Forget(c);
  }
  if (!afterTicks_.empty() || !wakesAfterTicks_.empty()) {
    std::vector<ThingCtrller*> later, wakes;
    later.swap(afterTicks_);
    wakes.swap(wakesAfterTicks_);
    // Each ticked or added thing still registered takes its next due second; a wake asked
    // during the ticks comes due at once, so it ticks at the next frame.
    for (ThingCtrller* key : later) Schedule(key);
    for (ThingCtrller* key : wakes) Wake(key);
  }
}

void ThingUpdater::LateUpdate() {
  if (!removeLater_.empty()) {
    std::vector<engine::Ref<ThingCtrller>> removed;
    removed.swap(removeLater_);
    for (auto& t : removed)
      if (ThingCtrller* c = t.get()) RemoveConstruction(c, true);
  }
  if (!things_.empty()) std::erase_if(things_, [](const engine::Ref<ThingCtrller>& t) { return !t.get(); });
}
