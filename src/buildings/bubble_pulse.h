// The pulse of a bubble over a building: its scaling animator runs only while the building's own
// picture (the first renderer under the building outside the bubble) is seen by a camera, so
// buildings off screen animate nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"

class BubblePulse {
 public:
  // Stops the pulse and starts watching; when the picture is seen already the pulse starts now.
  void Watch(engine::Object& building, const std::string& bubblePath);
  // Whether the building is on screen, as last announced.
  bool visible() const { return *visible_; }
  // The pulse's animator is enabled, and so runs.
  bool pulsing() const;

 private:
  static void Apply(const engine::Ref<engine::Object>& building, const std::string& bubblePath, bool& state, bool visible);
  engine::Ref<engine::Object> building_;
  std::string bubble_;
  std::shared_ptr<bool> visible_ = std::make_shared<bool>(false);
};
