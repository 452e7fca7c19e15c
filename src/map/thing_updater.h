// Ticks every registered counting-down thing once per frame. The frame's list is fixed when the
// ticks begin: a tick that adds or removes things changes the next frame's list, never the
// running one (the list is walked in place, without a copy: adds land past the frame's end and
// removals wait until the walk is over).
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

class ThingCtrller;

class ThingUpdater : public engine::Component {
 public:
  void AddConstruction(ThingCtrller* thing);
  // Now, or at the end of the frame when not immediate.
  void RemoveConstruction(ThingCtrller* thing, bool immediate);
  std::size_t count() const { return things_.size(); }
  void Update() override;
  void LateUpdate() override;
  std::string_view TypeName() const override { return "ThingUpdater"; }

 private:
  std::vector<engine::Ref<ThingCtrller>> things_, removeLater_, removedWhileTicking_;
  bool ticking_ = false;
};
