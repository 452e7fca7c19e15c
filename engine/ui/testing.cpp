/*
 * Turns an object path into a screen point and sends presses, moves and releases there through
 * Camera, giving back an empty string on success and a reason otherwise. Tap, TapAt, Press, Drag
 * and an unselected Type first raycast the point and go on only when the hit belongs to the
 * target. Release skips that check, since a finger may come up anywhere. Text and Expect read what
 * an object shows, while Open builds a template under the UI root. Press must come before Release
 * for the same finger.
 */
#include "engine/ui/testing.h"

#include <cmath>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/core/app.h"

#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/root.h"
#include "engine/ui/widget.h"

namespace engine::ui::testing {
namespace {

Object* Resolve(const std::string& path, std::string& error) {
  Object* o = FindObject(path);
  if (!o) error = "no object at " + path;
  return o;
}

// True for the same object or for ancestor and descendant in either direction, so a button whose
// collider sits on a child, or on a parent, still counts as hit. Siblings do not.
bool Related(const Object* a, const Object* b) {
  return a == b || a->transform().IsChildOf(&b->transform()) || b->transform().IsChildOf(&a->transform());
}

// Whether a finger put down at point reaches target (or something of it).
std::string CheckHittableAt(Object& target, const std::string& path, Vec2 point) {
  // A finger put down now reaches nothing; saying so beats reporting a press nobody heard.
  if (Camera::inputBlocked()) return "input is blocked: nothing takes a touch on " + path + " now";
  auto hit = Camera::RaycastScreen(point);
  if (!hit) return path + " is not hittable: nothing takes taps there";
  if (!Related(hit->object, &target)) return path + " is not hittable: covered by " + hit->object->transform().Path();
  return {};
}

// Fills point even when the hit test then fails; callers must look at the error before using it.
std::string CheckHittable(Object& target, const std::string& path, Vec2& point) {
  std::string error = ScreenPointOf(target, point);
  if (!error.empty()) return error;
  return CheckHittableAt(target, path, point);
}

std::string CheckHittable(const std::string& path, Vec2& point) {
  std::string error;
  Object* target = Resolve(path, error);
  if (!target) return error;
  return CheckHittable(*target, path, point);
}

}  // namespace

std::string ScreenPointOf(const std::string& path, Vec2& out) {
  std::string error;
  Object* o = Resolve(path, error);
  if (!o) return error;
  return ScreenPointOf(*o, out);
}

// The point is computed without any hit test, so it may be covered or off screen.
std::string ScreenPointOf(Object& o, Vec2& out) {
  Camera* cam = Camera::FindCameraForLayer(o.layer());
  if (!cam) return "no UI camera sees " + o.transform().Path();
  Vec3 world = o.transform().position();
  // The collider comes first because it can be offset from the widget; its center is in local
  // space and needs the object's transform.
  if (auto* box = o.GetComponent<BoxCollider>()) {
    world = o.transform().TransformPoint(box->center);
  } else if (auto* w = o.GetComponent<Widget>()) {
    // Corners 0 and 2 are diagonal, so their average is the middle of the rectangle wherever the
    // pivot is.
    auto c = w->worldCorners();
    world = (c[0] + c[2]) * 0.5f;
  }
  out = cam->WorldToScreenPoint(world).xy();
  return {};
}

// Leaves the finger down on success; the caller ends the touch with Release, perhaps over another
// path.
std::string Press(const std::string& path, int finger) {
  if (finger < 0) return "no finger " + std::to_string(finger);
  Vec2 p;
  std::string error = CheckHittable(path, p);
  if (!error.empty()) return error;
  Camera::Press(p, finger);
  return {};
}

std::string Release(const std::string& path, int finger) {
  Vec2 p;
  std::string error = ScreenPointOf(path, p);
  if (!error.empty()) return error;
  // Checked before sending anything, so a release without a matching press is reported instead of
  // passing silently.
  if (!Camera::IsTouchDown(finger))
    return finger == 0 ? std::string("nothing is pressed") : "finger " + std::to_string(finger) + " is not down";
  // Read before the release, because handlers run by it may change the blocked state.
  const bool blocked = Camera::inputBlocked();
  Camera::Release(p, finger);
  if (blocked) return "input is blocked: the touch ended without a click";
  return {};
}

namespace {
// A finger down and up at p once the check found it reaching its target (error empty).
std::string TapIfHittable(const std::string& error, Vec2 p) {
  if (!error.empty()) return error;
  Camera::Press(p);
  Camera::Release(p);
  return {};
}
}  // namespace

std::string Tap(const std::string& path) {
  Vec2 p;
  const std::string error = CheckHittable(path, p);
  return TapIfHittable(error, p);
}

// The path only serves the messages here; the object itself is tested, so duplicates of a path are
// told apart.
std::string Tap(Object& target) {
  Vec2 p;
  const std::string error = CheckHittable(target, target.transform().Path(), p);
  return TapIfHittable(error, p);
}

std::string TapAt(const std::string& path, float fx, float fy) {
  std::string error;
  Object* target = Resolve(path, error);
  if (!target) return error;
  auto* w = target->GetComponent<Widget>();
  if (!w) return path + " is no widget";
  Camera* cam = Camera::FindCameraForLayer(target->layer());
  if (!cam) return "no UI camera sees " + path;
  auto c = w->worldCorners();
  // Corner 0 is the origin, corner 3 spans the width and corner 1 the height. On a 200 by 100
  // rectangle, fx 0.25 and fy 0.5 land 50 along and 50 up.
  const Vec3 world = c[0] + (c[3] - c[0]) * fx + (c[1] - c[0]) * fy;
  const Vec2 p = cam->WorldToScreenPoint(world).xy();
  return TapIfHittable(CheckHittableAt(*target, path, p), p);
}

std::string Drag(const std::string& path, float dx, float dy) {
  Vec2 p;
  std::string error = CheckHittable(path, p);
  if (!error.empty()) return error;
  Camera::Press(p);
  float length = std::sqrt(dx * dx + dy * dy);
  // A drag of 25 pixels gives ceil(2.5) = 3 moves of about 8.3 pixels. A zero drag still makes one
  // move, which also keeps the division by steps valid.
  int steps = std::max(1, static_cast<int>(std::ceil(length / 10.0f)));
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    Camera::Move({p.x + dx * t, p.y + dy * t});
  }
  Camera::Release({p.x + dx, p.y + dy});
  return {};
}

std::string Type(const std::string& path, const std::string& text) {
  std::string error;
  Object* o = Resolve(path, error);
  if (!o) return error;
  auto* input = o->GetComponent<Input>();
  if (!input) return path + " is not an input field";
  // A field already selected is typed into directly, without a hit test or a second tap.
  if (!input->isSelected()) {
    Vec2 p;
    error = CheckHittable(path, p);
    if (!error.empty()) return error;
    Camera::Press(p);
    Camera::Release(p);
    input->SetSelected(true);
  }
  // Only one trailing newline is taken off: "abc\n" sets "abc" and submits, and "\n" alone empties
  // the field and submits.
  bool submit = !text.empty() && text.back() == '\n';
  // Setting the value may run callbacks that destroy the field, so the Ref is tested again before
  // Submit.
  Ref<Input> field(input);
  input->SetValue(submit ? text.substr(0, text.size() - 1) : text);
  if (submit && field) field->Submit();
  return {};
}

// An input wins over a label on the same object, and a label in the children is the last resort.
// On success error is left untouched, so callers pass in an empty one.
std::string Text(const std::string& path, std::string* error) {
  std::string err;
  Object* o = Resolve(path, err);
  if (o) {
    if (auto* input = o->GetComponent<Input>()) return input->value();
    if (auto* label = o->GetComponent<Label>()) return label->printedText();
    if (auto* label = o->GetComponentInChildren<Label>()) return label->printedText();
    err = path + " shows no text";
  }
  if (error) *error = err;
  return {};
}

std::string Expect(const std::string& path, const std::string& expected) {
  std::string error;
  std::string shown = Text(path, &error);
  if (!error.empty()) return error;
  if (shown == expected) return {};
  return path + " shows \"" + shown + "\", expected \"" + expected + "\"";
}

std::string Open(const std::string& templatesRoot, const std::string& path) {
  assets::Resources res(templatesRoot);
  auto tpl = res.LoadTemplate(path);
  if (!tpl) return tpl.error();
  auto made = assets::Instantiate(**tpl, Root::FindRootObject(), assets::ComponentRegistry::Global(), res.templates());
  if (!made) return made.error();
  return {};
}

bool TapWidget(const std::string& path) { return Tap(path).empty(); }
bool DragWidget(const std::string& path, Vec2 delta) { return Drag(path, delta.x, delta.y).empty(); }
std::string LabelText(const std::string& path) { return Text(path); }

}  // namespace engine::ui::testing
