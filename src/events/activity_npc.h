// The NPC of a running client event on the town map: a tip bubble over its "Bubble" point marks
// that something waits, and a tap opens the event's window. It joins the map's depth order at
// its one cell and leaves it when destroyed.
#pragma once

#include <string_view>

#include "engine/core/object.h"
#include "src/core/grid.h"
#include "src/events/activity_manager.h"
#include "src/map/thing_depth.h"

class ActivityNPC : public engine::Component, public ISortableThing {
 public:
  GEType type = GEType::Sign;
  Grid cell{};

  void SetBubbleState(bool show);
  bool bubbleShown() const;
  void OnTap();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  Grid sGrid() const override { return cell; }
  Grid eGrid() const override { return cell; }
  float z() const override;
  void SetZ(float z) override;
  float worldX() const override;
  float worldY() const override;
  std::string_view TypeName() const override { return "ActivityNPC"; }

 private:
  engine::Ref<engine::Object> tip_;
  bool sorted_ = false;
  friend class ActivityManager;
};

void InstallActivityNPC();
