// Ticks the registered counting-down things. A thing that ticks every frame (the default) is
// walked in registration order; the frame's list is fixed when the ticks begin: a tick that adds
// or removes things changes the next frame's list, never the running one (the list is walked in
// place, without a copy: adds land past the frame's end and removals wait until the walk is
// over). A thing that names its next due server second (ThingCtrller::TickDue) waits in a
// min-heap instead and is ticked only at the first frame whose server second reaches it, at the
// next frame after its building record changed, or after a Wake; a frame in which nothing is due
// costs the same for one such thing as for thousands. The same rules hold for them: added during
// the ticks, a thing waits for the next frame; removed during them, it still ticks this one.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

class ThingCtrller;
class BuildingInfo;

class ThingUpdater : public engine::Component {
 public:
  // Registers a thing; a registered thing with a due second is scheduled again by its present
  // TickDue. Either way a removal still pending for it is called off: it counts down again.
  void AddConstruction(ThingCtrller* thing);
  // Now, or at the end of the frame when not immediate.
  void RemoveConstruction(ThingCtrller* thing, bool immediate);
  // A registered thing with a due second ticks at the next frame whatever its due second says.
  void Wake(ThingCtrller* thing);
  // The registered things still alive.
  std::size_t count() const;
  void Update() override;
  void LateUpdate() override;
  std::string_view TypeName() const override { return "ThingUpdater"; }

 private:
  struct Scheduled {
    engine::Ref<ThingCtrller> thing;
    std::int64_t due = 0;
    // The record the last schedule read: a change of either wakes the thing.
    const BuildingInfo* info = nullptr;
    std::uint64_t version = 0;
    std::uint64_t stamp = 0;  // the heap node standing for the thing; 0 for none
    bool queued = false;      // in this frame's list of things to tick
  };
  struct Node {
    std::int64_t due;
    std::uint64_t stamp;
    ThingCtrller* key;
  };
  void Push(Scheduled& s, std::int64_t due);
  void Schedule(ThingCtrller* key);
  void TickScheduled();
  void Forget(ThingCtrller* thing);
  void CompactHeap();

  std::vector<engine::Ref<ThingCtrller>> things_, removeLater_, removedWhileTicking_;
  std::unordered_map<ThingCtrller*, Scheduled> scheduled_;
  std::vector<Node> heap_;  // a min-heap on due; a node whose stamp is not its thing's is stale
  // This frame's ticks; the schedules and wakes asked during the walk, made at its end.
  std::vector<ThingCtrller*> due_, afterTicks_, wakesAfterTicks_;
  std::uint64_t stamps_ = 0, recordsSeen_ = 0;
  bool ticking_ = false;
};
