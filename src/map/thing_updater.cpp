#include "src/map/thing_updater.h"

#include <algorithm>

#include "src/map/map_ctrller.h"

void ThingUpdater::AddConstruction(ThingCtrller* thing) {
  if (!thing) return;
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
  std::erase_if(things_, [thing](const engine::Ref<ThingCtrller>& t) { return t.get() == thing || !t.get(); });
}

void ThingUpdater::Update() {
  ticking_ = true;
  const std::size_t n = things_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (ThingCtrller* c = things_[i].get()) c->Tick();
  ticking_ = false;
  std::vector<engine::Ref<ThingCtrller>> removed;
  removed.swap(removedWhileTicking_);
  for (auto& t : removed) RemoveConstruction(t.get(), true);
  if (!removed.empty()) std::erase_if(things_, [](const engine::Ref<ThingCtrller>& t) { return !t.get(); });
}

void ThingUpdater::LateUpdate() {
  for (auto& t : removeLater_)
    if (ThingCtrller* c = t.get()) RemoveConstruction(c, true);
  removeLater_.clear();
  std::erase_if(things_, [](const engine::Ref<ThingCtrller>& t) { return !t.get(); });
}
