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
  std::erase_if(things_, [thing](const engine::Ref<ThingCtrller>& t) { return t.get() == thing || !t.get(); });
}

void ThingUpdater::Update() {
  const std::vector<engine::Ref<ThingCtrller>> snapshot = things_;
  for (const auto& t : snapshot)
    if (ThingCtrller* c = t.get()) c->Tick();
}

void ThingUpdater::LateUpdate() {
  for (auto& t : removeLater_)
    if (ThingCtrller* c = t.get()) RemoveConstruction(c, true);
  removeLater_.clear();
  std::erase_if(things_, [](const engine::Ref<ThingCtrller>& t) { return !t.get(); });
}
