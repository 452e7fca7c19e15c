// Where a pointer's press goes, as the phone's UI camera decides it: to the UI where a widget
// that takes touches lies under it (a collider whose object listens to pointer messages, such
// as a button, an event listener, a drag item or a window's click-blocking mask), else to the
// map's touch camera. A press on the map is seen by the UI camera too, so a window's bare
// area (a full-screen root with a collider and no listener) still hears that the map was
// pressed or dragged, as a finger on the glass reaches both. Each finger keeps the route it
// went down with until it lifts. The wheel zooms the map about the pointer without a touch.
#pragma once

#include <map>

#include "engine/core/input_gate.h"
#include "engine/core/object.h"

namespace engine::world {

class PointerRouter {
 public:
  enum class Route { None, Ui, Map };
  // The map's fingers are numbered apart from the UI camera's.
  static constexpr int kMapFingerBase = MapFingers::kMirroredFrom;

  void Press(int finger, Vec2 screen);
  void Move(int finger, Vec2 screen);
  void Release(int finger, Vec2 screen);
  // A pointer moving with no finger down.
  void Hover(Vec2 screen);
  // Zooms by factor about the screen point (above 1 zooms in).
  void Wheel(Vec2 screen, float factor);
  // Every finger down lifts off the screen (outside it): a drag ends as a release over
  // nothing, and nothing is tapped.
  void LiftAll();

  Route RouteOf(int finger) const;
  bool anyDown() const { return !fingers_.empty(); }

  // Whether the object takes touches: an enabled component of it listens to pointer messages.
  static bool TakesTouches(const Object& object);
  // Where a press at the screen point would go now.
  static Route RouteAt(Vec2 screen);

 private:
  std::map<int, Route> fingers_;
};

// Whether a screen point lies outside the screen (where a lifted finger leaves nothing).
bool IsOffScreen(Vec2 screen);

}  // namespace engine::world
