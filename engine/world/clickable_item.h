// Clickable world items: a map object with a 2D collider (on itself or a child) that the
// finger can press. WorldInput finds the item under a screen point through the map camera's
// ray and raises, in order: down on press, move while held, release when the finger lifts,
// then up and click when it lifts over the same item; hover over/out as the pointer passes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/math.h"
#include "engine/world/world_event.h"

namespace engine::world {

class ClickableItem : public Component {
 public:
  WorldEvent OnDown, OnUp, OnClick, OnRelease, OnMove, OnHoverOver, OnHoverOut;

  bool isPressed() const { return pressed() == this; }
  // The item the finger holds now, or null.
  static ClickableItem* pressed();

  void OnDisable() override;
  std::string_view TypeName() const override { return "ClickableItem"; }
  std::string Describe() const override { return "clickable"; }
};

// Pointer input for the world, gated by InputGate::worldUi. Screen points in pixels.
class WorldInput {
 public:
  // The first enabled clickable item along the map camera's ray (nearest the viewer).
  static ClickableItem* ItemAt(Vec2 screen);
  static void Press(Vec2 screen);
  static void Move(Vec2 screen);
  static void Release(Vec2 screen);
  static void Hover(Vec2 screen);
};

}  // namespace engine::world
