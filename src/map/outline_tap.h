// Things of the registry that carry a clickable outline (a ClickableItem over a 2D collider, as
// the guild buildings do) are pressed and tapped through it, so a tall roof answers above the
// thing's own cells. The press plays the thing's press tween (SprkUITweenItemX) and the lift
// springs it back, whether the finger taps, drags or leaves.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine::world {
class ClickableItem;
}
class ThingCtrller;

class OutlineTap {
 public:
  // The first clickable outline along the map camera's ray through the screen point whose thing
  // `take` accepts (the registry's things); none without a map camera.
  static engine::world::ClickableItem* ItemAt(engine::Vec2 screen, const std::function<bool(const ThingCtrller*)>& take);
  // A finger down on the outline: remembers it and raises its press (the tween shrinks from the
  // scale the thing has now).
  void Press(engine::world::ClickableItem* item);
  // The finger lifts: the press ends (release, then up). Returns the pressed thing, if any.
  ThingCtrller* Lift();
  ThingCtrller* pressedThing() const;

 private:
  engine::Ref<engine::world::ClickableItem> pressed_;
};
