#include "engine/world/pointer_router.h"

#include <array>

#include "engine/core/device.h"
#include "engine/ui/camera.h"
#include "engine/world/clickable_item.h"
#include "engine/world/world_console.h"

namespace engine::world {
namespace {

using engine::ui::Camera;

// The messages of the toolkit's pointer input; an object with a receiver of one takes touches.
constexpr std::array<const char*, 9> kPointerMessages{"OnPress",   "OnClick", "OnDoubleClick", "OnDragStart", "OnDrag",
                                                      "OnDragEnd", "OnDrop",  "OnSelect",      "OnScroll"};

// Where a finger is lifted when it leaves without a place: far outside the screen.
constexpr Vec2 kOffScreen{-100000, -100000};

// The map forwards its touch camera's taps to world items itself; a scene without such a map
// (the sample town) has its world items pressed directly.
bool MapListens(const TouchCamera* t) { return t && (t->onFingerDown || t->onFingerUp); }

}  // namespace

bool PointerRouter::TakesTouches(const Object& object) {
  for (Component* c : object.components()) {
    if (!c->enabled()) continue;
    for (const char* m : kPointerMessages)
      if (c->HasMessage(m)) return true;
  }
  return false;
}

PointerRouter::Route PointerRouter::RouteAt(Vec2 screen) {
  // Input switched off (a network wait, the loading screen): the UI swallows the press.
  if (Camera::inputBlocked()) return Route::Ui;
  auto hit = Camera::RaycastScreen(screen);
  if (hit && hit->object && TakesTouches(*hit->object)) return Route::Ui;
  return Route::Map;
}

PointerRouter::Route PointerRouter::RouteOf(int finger) const {
  auto it = fingers_.find(finger);
  return it == fingers_.end() ? Route::None : it->second;
}

void PointerRouter::Press(int finger, Vec2 screen) {
  if (fingers_.count(finger)) Release(finger, screen);
  const Route route = RouteAt(screen);
  fingers_[finger] = route;
  // The UI camera sees every finger: over a window's bare area it tells the map it was pressed.
  Camera::Press(screen, finger);
  if (route != Route::Map) return;
  TouchCamera* t = MainTouchCamera();
  if (t) t->FingerDown(kMapFingerBase + finger, screen);
  if (!MapListens(t)) WorldInput::Press(screen);
}

void PointerRouter::Move(int finger, Vec2 screen) {
  const Route route = RouteOf(finger);
  if (route == Route::None) return;
  Camera::Move(screen, finger);
  if (route != Route::Map) return;
  TouchCamera* t = MainTouchCamera();
  if (t) t->FingerMove(kMapFingerBase + finger, screen);
  if (!MapListens(t)) WorldInput::Move(screen);
}

void PointerRouter::Release(int finger, Vec2 screen) {
  const Route route = RouteOf(finger);
  if (route == Route::None) return;
  fingers_.erase(finger);
  Camera::Release(screen, finger);
  if (route != Route::Map) return;
  TouchCamera* t = MainTouchCamera();
  if (t) t->FingerUp(kMapFingerBase + finger, screen);
  if (!MapListens(t)) WorldInput::Release(screen);
}

void PointerRouter::Hover(Vec2 screen) {
  Camera::Hover(screen);
  // A pointer passing is no finger: the map's own fingers do not take it, so the world's items
  // hear it wherever a press would reach the map.
  WorldInput::Hover(RouteAt(screen) == Route::Map ? screen : kOffScreen);
}

void PointerRouter::Wheel(Vec2 screen, float factor) {
  if (Camera::inputBlocked()) return;
  if (TouchCamera* t = MainTouchCamera()) t->ZoomAbout(screen, factor);
}

void PointerRouter::LiftAll() {
  while (!fingers_.empty()) {
    const auto [finger, route] = *fingers_.begin();
    fingers_.erase(fingers_.begin());
    Camera::Release(kOffScreen, finger);
    if (route != Route::Map) continue;
    if (TouchCamera* t = MainTouchCamera()) t->FingerCancel(kMapFingerBase + finger);
  }
}

bool IsOffScreen(Vec2 screen) {
  return screen.x < 0 || screen.y < 0 || screen.x > static_cast<float>(Screen::width()) ||
         screen.y > static_cast<float>(Screen::height());
}

}  // namespace engine::world
