/*
 * Drives the map from text commands and reports what happened as text. The tap, press, release and
 * drag functions send a finger to the main touch camera and, unless the map has hooked that
 * camera's finger callbacks, send the same points to WorldInput directly. DumpMap() walks the
 * active and persistent scenes and prints the objects near the view. All of it runs within the
 * call, with no frames passing between the steps.
 */
#include "engine/world/world_console.h"

#include <cstdio>

#include "engine/core/app.h"
#include "engine/fx/particle_system.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/world/clickable_item.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/physics2d.h"
#include "engine/world/sprite.h"
#include "engine/world/text_mesh.h"

namespace engine::world {
namespace {

// Shared by PressWorld() and ReleaseWorld(), so the release lifts the finger that the press put
// down. Pinch() uses the next two ids.
constexpr int kConsoleFinger = 100;

// When the map listens to the touch camera's fingers it forwards taps to world items itself;
// pressing the items here too would tap them twice.
bool MapHandlesTaps(const TouchCamera* t) { return t && (t->onFingerDown || t->onFingerUp); }

// The format must consume exactly two floating-point values; text beyond 63 characters is cut off.
std::string Fmt(const char* f, float a, float b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}

// What an object shows, its sorting order and a point or box for the "around" test.
bool Describe(Object& o, std::string& shows, int& order, Bounds& where) {
  where = {o.transform().position(), {}};
  // Stays false for an object with none of the parts below, and DumpMap() then leaves it out.
  bool any = false;
  auto add = [&](const std::string& s) {
    shows += (shows.empty() ? "" : " ") + s;
    any = true;
  };
  // With several renderers every recognised one adds its text, but order and box are those of the
  // last. A skeleton, checked afterwards, overrides the order.
  for (Renderer* r : o.GetComponents<Renderer>()) {
    order = r->sortingOrder;
    where = r->bounds();
    if (auto* s = dynamic_cast<Sprite*>(r)) add("sprite=" + s->CurrentSprite());
    else if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) add("sprite=" + (sr->sprite() ? sr->sprite().sprite->name : std::string()));
    else if (auto* t = dynamic_cast<TextMesh*>(r)) add("text=\"" + t->FormattedText() + "\"");
  }
  if (auto* sk = o.GetComponent<skeleton::SkeletonAnimation>()) {
    order = sk->sortingOrder;
    add("skeleton=" + (sk->skeletonData() ? sk->skeletonData()->name : std::string()) + "/" + sk->AnimationName());
    skeleton::SkeletonBounds b = sk->Bounds();
    // A skeleton with empty bounds keeps the box found so far, at least the object's position.
    if (!b.empty) where = Bounds::FromMinMax(b.min, b.max);
  }
  if (auto* p = o.GetComponent<fx::ParticleSystem>()) add(std::string("fx=") + (p->isPlaying() ? "playing" : "stopped"));
  if (o.GetComponent<ClickableItem>()) add("clickable");
  return any;
}

}  // namespace

// Looked up afresh on each call, so a changed main camera is picked up; null when there is no main
// camera or it has no touch controller.
TouchCamera* MainTouchCamera() {
  MapCamera* c = MapCamera::main();
  return c ? c->GetComponent<TouchCamera>() : nullptr;
}

std::string DumpMap() {
  MapCamera* cam = MapCamera::main();
  if (!cam) return "no map camera\n";
  TouchCamera* touch = cam->GetComponent<TouchCamera>();
  Vec3 p = cam->transform().position();
  std::string out = "camera " + Fmt("(%.2f, %.2f)", p.x, p.y) + Fmt(" zoom %.3f size %.3f", touch ? touch->zoom() : 1.f, cam->orthographicSize) + "\n";
  Bounds around = cam->viewBounds();
  // Extents are half sizes, so doubling them covers twice the view's width and height around the
  // same centre.
  around.extents = around.extents * 2.f;
  auto walk = [&](Scene& scene) {
    for (const auto& root : scene.roots()) {
      root->Walk([&](Object& o) {
        if (o.destroying()) return false;
        std::string shows;
        int order = 0;
        Bounds where;
        if (!Describe(o, shows, order, where) || !around.Intersects2D(where)) return true;
        std::string line = o.transform().Path();
        if (auto cell = MapCamera::CellOf({o.transform().position().x, o.transform().position().y, 0}))
          line += " cell=(" + std::to_string(cell->first) + "," + std::to_string(cell->second) + ")";
        line += " " + shows + (o.activeInHierarchy() ? " active" : " inactive") + " order=" + std::to_string(order);
        out += line + "\n";
        return true;
      });
    }
  };
  walk(App::Current().activeScene());
  // Persistent objects are listed after those of the active scene.
  walk(App::Current().persistentScene());
  return out;
}

std::string TapWorld(float x, float y) {
  Vec2 s{x, y};
  ClickableItem* item = WorldInput::ItemAt(s);
  // The answer is built before the finger goes down, because handlers run by the tap may move or
  // destroy the item.
  std::string what = item ? "tapped " + item->transform().Path() : "nothing to tap at " + Fmt("(%.0f, %.0f)", x, y);
  TouchCamera* t = MainTouchCamera();
  // Decided once, so the press and the release take the same route even if a handler changes the
  // callbacks in between.
  bool direct = !MapHandlesTaps(t);
  if (t) t->FingerDown(kConsoleFinger, s);
  if (direct) WorldInput::Press(s);
  if (direct) WorldInput::Release(s);
  if (t) t->FingerUp(kConsoleFinger, s);
  return what;
}

std::string PressWorld(float x, float y) {
  Vec2 s{x, y};
  ClickableItem* item = WorldInput::ItemAt(s);
  std::string what = item ? "pressed " + item->transform().Path() : "nothing to press at " + Fmt("(%.0f, %.0f)", x, y);
  TouchCamera* t = MainTouchCamera();
  if (t) t->FingerDown(kConsoleFinger, s);
  if (!MapHandlesTaps(t)) WorldInput::Press(s);
  return what;
}

// Names the item under the lift point, which need not be the one that was pressed.
std::string ReleaseWorld(float x, float y) {
  Vec2 s{x, y};
  ClickableItem* item = WorldInput::ItemAt(s);
  std::string what = item ? "released over " + item->transform().Path() : "released over nothing";
  TouchCamera* t = MainTouchCamera();
  if (!MapHandlesTaps(t)) WorldInput::Release(s);
  if (t) t->FingerUp(kConsoleFinger, s);
  return what;
}

std::string DragWorld(float x, float y, float dx, float dy) {
  Vec2 from{x, y}, delta{dx, dy};
  TouchCamera* t = MainTouchCamera();
  bool direct = !MapHandlesTaps(t);
  if (t) t->FingerDown(kConsoleFinger, from);
  if (direct) WorldInput::Press(from);
  // Steps below the drag threshold do not move the camera. With the default of 10 pixels, a drag
  // of 30 goes in steps of 3: the first three (3, 6, 9) are held back, the fourth starts the drag,
  // and the camera follows 21 pixels in all. No update runs in between, so no glide follows.
  for (int i = 1; i <= 10; ++i) {
    Vec2 at = from + delta * (static_cast<float>(i) / 10.f);
    if (t) t->FingerMove(kConsoleFinger, at);
    if (direct) WorldInput::Move(at);
  }
  if (t) t->FingerUp(kConsoleFinger, from + delta);
  if (direct) WorldInput::Release(from + delta);
  MapCamera* cam = MapCamera::main();
  if (!cam) return "dragged; no map camera";
  Vec3 p = cam->transform().position();
  return "dragged; camera at " + Fmt("(%.2f, %.2f)", p.x, p.y);
}

std::string Pinch(float factor) {
  TouchCamera* t = MainTouchCamera();
  MapCamera* cam = MapCamera::main();
  if (!t || !cam) return "no touch camera";
  Vec2 c{cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f};
  Vec2 spread{100, 0};
  // The fingers start 200 pixels apart. With factor 1.5 the first move makes it 250 and the second
  // 300, so the zoom ends at 1.5 times its start, or at the controller's limit. The printed zoom
  // is the value after that clamp.
  t->FingerDown(kConsoleFinger + 1, c - spread);
  t->FingerDown(kConsoleFinger + 2, c + spread);
  t->FingerMove(kConsoleFinger + 1, c - spread * factor);
  t->FingerMove(kConsoleFinger + 2, c + spread * factor);
  t->FingerUp(kConsoleFinger + 1, c - spread * factor);
  t->FingerUp(kConsoleFinger + 2, c + spread * factor);
  char buf[32];
  std::snprintf(buf, sizeof buf, "zoom %.3f", t->zoom());
  return buf;
}

Vec2 ScreenPointOf(const Object& object) {
  MapCamera* cam = MapCamera::main();
  if (!cam) return {};
  Vec3 at = object.transform().position();
  // Children are searched too, and the first collider found decides. Its centre is used because
  // the object's own position may lie outside the collider.
  for (Collider2D* c : object.GetComponentsInChildren<Collider2D>()) {
    at = c->bounds().center;
    break;
  }
  return cam->WorldToScreenPoint(at).xy();
}

// True means only that a tap was sent. TapWorld()'s answer is dropped, so another item at the same
// point may have taken it.
bool TapItem(const Object& object) {
  if (!MapCamera::main()) return false;
  Vec2 s = ScreenPointOf(object);
  TapWorld(s.x, s.y);
  return true;
}

}  // namespace engine::world
