// What the console's world commands call, and helpers for tests that drive the map as a
// finger would. Screen points are pixels from the bottom left of the map camera's screen.
//   map                  DumpMap()
//   tapworld X Y         TapWorld(x, y)
//   dragworld X Y DX DY  DragWorld(x, y, dx, dy)
//   pressworld X Y       PressWorld(x, y)
//   releaseworld X Y     ReleaseWorld(x, y)
//   pinch FACTOR         Pinch(factor)
//   sounds               engine::audio::DumpSounds()
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/world/map_camera.h"
#include "engine/world/touch_camera.h"

namespace engine::world {

// The camera's position, zoom and size, then one line per world object around it (within
// twice the view): its path, its cell when the map mapped cells, what it shows, active or
// not, its sorting order.
std::string DumpMap();
// Presses and lifts a finger at the point: the touch camera sees it, and so does the world
// item under it (directly, unless the map listens to the touch camera's fingers and forwards
// taps itself). Tells what is under the finger.
std::string TapWorld(float x, float y);
// TapWorld's press and lift as two steps, so frames pass with the finger down (a press effect
// shows, a short one is still a tap). Each tells what is under the finger.
std::string PressWorld(float x, float y);
std::string ReleaseWorld(float x, float y);
// A finger down at (x, y), moved by (dx, dy) in ten steps, lifted.
std::string DragWorld(float x, float y, float dx, float dy);
// Two fingers around the screen centre spread by factor (above 1 zooms in).
std::string Pinch(float factor);

// The map camera's touch controller, or null.
TouchCamera* MainTouchCamera();
// The screen point of an object's first collider centre (else its position).
Vec2 ScreenPointOf(const Object& object);
// TapWorld at the object's screen point; false when no map camera.
bool TapItem(const Object& object);

// Drags on the map over frames (so momentum builds as from a real finger).
template <class World>
void DragMap(World& world, Vec2 from, Vec2 delta, int frames = 10) {
  TouchCamera* t = MainTouchCamera();
  if (!t) return;
  constexpr int kFinger = 7;
  t->FingerDown(kFinger, from);
  for (int i = 1; i <= frames; ++i) {
    t->FingerMove(kFinger, from + delta * (static_cast<float>(i) / static_cast<float>(frames)));
    world.StepFrames(1);
  }
  t->FingerUp(kFinger, from + delta);
}

}  // namespace engine::world
