// The NPC of a running client event on the town map: a tip bubble over its "Bubble" point marks
// that something waits, and a tap opens the event's window. Its object joins the map's depth
// order at its one cell (a SimpleDepthSortableThing) and leaves it when destroyed.
#pragma once

#include <string_view>

#include "engine/core/object.h"
#include "src/core/grid.h"
#include "src/events/activity_manager.h"

class ActivityNPC : public engine::Component {
 public:
  GEType type = GEType::Sign;
  Grid cell{};

  void SetBubbleState(bool show);
  bool bubbleShown() const;
  void OnTap();

  void Awake() override;
  void Start() override;
  std::string_view TypeName() const override { return "ActivityNPC"; }

 private:
  engine::Ref<engine::Object> tip_;
};

void InstallActivityNPC();
