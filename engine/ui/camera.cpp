/*
 * Finds the object under a screen point and turns pointer input into messages and callbacks. Input
 * enters through Hover, Press, Move and Release; a call that is accepted opens an event with
 * BeginEvent, picks a target with HitAt, tells objects through Notify and closes with EndEvent,
 * which leaves currentTouch null. All cameras share one InputState holding the enabled cameras,
 * finger records, hover and selection. A finger must be pressed before Move or Release has an
 * effect, and Update on the main camera drives the tooltip timers.
 */
#include "engine/ui/camera.h"

#include <algorithm>
#include <map>

#include "engine/core/app.h"
#include "engine/core/guard.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/mesh_collider.h"
#include "engine/core/input_gate.h"
#include "engine/ui/panel.h"
#include "engine/core/device.h"
#include "engine/ui/widget.h"

namespace engine::ui {

bool Camera::ignoreAllEvents = false;
// Both thresholds are screen pixels, measured from where the finger went down to where it is now.
float Camera::touchDragThreshold = 40;
float Camera::touchClickThreshold = 40;
float Camera::tooltipDelay = 1;
Vec2 Camera::lastEventPosition{};
Camera* Camera::currentCamera = nullptr;
Camera::Touch* Camera::currentTouch = nullptr;
// The value -100 marks that no event is being handled; EndEvent puts it back.
int Camera::currentTouchID = -100;
bool Camera::isDragging = false;
int Camera::releaseCount = 0;
Callbacks<Object*, bool> Camera::onHover;
Callbacks<Object*, bool> Camera::onPress;
Callbacks<Object*> Camera::onClick;
Callbacks<Object*> Camera::onDragStart;
Callbacks<Object*, bool> Camera::onSelect;

namespace {
constexpr float kDoubleClickSeconds = 0.25f;

// Objects are held as Ref because they may be destroyed between two events.
struct InputState {
  std::vector<Camera*> cameras;
  // Fingers by touch id. A finger's record stays after it lifts (it keeps the double-click
  // memory); `down` says whether it touches the screen now.
  struct Finger {
    Camera::Touch touch;
    bool down = false;
  };
  std::map<int, Finger> fingers;
  Ref<Object> hovered;
  Ref<Object> selected;
  // Hover tooltip: due time while the pointer rests (none when not armed), where it rests, and
  // the object showing the tooltip.
  std::optional<float> hoverTooltipAt;
  Vec2 hoverPos{};
  Ref<Object> hoverTooltip;
};
InputState& S() {
  static InputState s;
  static bool hooked = (AddResetHook([] { Camera::ResetState(); }), true);
  (void)hooked;
  return s;
}
// Map nodes stay put while other fingers are added, so a held reference survives handlers
// that put another finger down.
InputState::Finger& F(int id) { return S().fingers[id]; }

// Registers the reset hook at load time, so state set before any input is still reset.
[[maybe_unused]] const bool kStateHooked = (S(), true);

void DeclareToolkitMessages() {
  static const char* names[] = {"OnHover", "OnPress", "OnSelect", "OnClick", "OnDoubleClick", "OnDragStart",
                                "OnDrag", "OnDragOver", "OnDragOut", "OnDragEnd", "OnDrop", "OnTooltip",
                                "OnSubmit", "OnScroll", "OnKey"};
  for (const char* n : names) DeclareMessage(n);
}

// Depth of a collider's object for sorting: its widget's, else the lowest of the enabled widgets
// below it, else 0.
int RaycastDepthOf(const Object& o) {
  if (auto* w = o.GetComponent<Widget>()) return w->raycastDepth();
  int best = 0;
  // Needed because best starts at 0: for widgets at depths 7 and 3 the answer is 3, and without
  // this flag 0 would win.
  bool any = false;
  for (auto* w : o.GetComponentsInChildren<Widget>()) {
    if (!w->enabled()) continue;
    int d = w->raycastDepth();
    if (!any || d < best) best = d;
    any = true;
  }
  return best;
}

bool HittableThroughPanels(const Object& o, Vec3 world) {
  // Goes from panel to panel up the hierarchy, so with nested panels each one must be enabled and
  // show the point. Continuing from the panel's parent keeps the loop from finding the same panel
  // again. An object with no panel passes.
  for (const Object* up = &o; up;) {
    Panel* p = Panel::Find(up);
    if (!p) break;
    if (!p->enabled() || !p->IsVisible(world)) return false;
    up = p->object().parent();
  }
  return true;
}

void ForEachRoot(const std::function<void(Object&)>& fn) {
  if (!App::HasCurrent()) return;
  App& app = App::Current();
  for (auto& r : app.activeScene().roots())
    if (!r->destroying()) fn(*r);
  // When both names refer to one scene, a second pass would report its roots twice.
  if (&app.persistentScene() != &app.activeScene())
    for (auto& r : app.persistentScene().roots())
      if (!r->destroying()) fn(*r);
}

float Now() { return Time::realtimeSinceStartup(); }
}  // namespace

void Camera::ResetState() {
  InputState& s = S();
  s.fingers.clear();
  s.hovered.reset();
  s.selected.reset();
  s.hoverTooltipAt.reset();
  s.hoverPos = {};
  s.hoverTooltip.reset();
  // A camera gets back into this list only through OnEnable.
  s.cameras.clear();
  ignoreAllEvents = false;
  releaseCount = 0;
  touchDragThreshold = 40;
  touchClickThreshold = 40;
  tooltipDelay = 1;
  lastEventPosition = {};
  currentCamera = nullptr;
  currentTouch = nullptr;
  currentTouchID = -100;
  isDragging = false;
  onHover.Clear();
  onPress.Clear();
  onClick.Clear();
  onDragStart.Clear();
  onSelect.Clear();
}

void Camera::OnEnable() { S().cameras.push_back(this); }

namespace {
void HideTooltip(Camera::Touch& t) {
  if (!t.tooltipShown) return;
  // Cleared before the message goes out, so a handler that leads back here does not hide the
  // tooltip twice.
  t.tooltipShown = false;
  Camera::Notify(t.pressed.get(), "OnTooltip", false);
}

void HideHoverTooltip() {
  InputState& s = S();
  s.hoverTooltipAt.reset();
  // The shared reference is emptied before the message is sent, so a nested call finds no tooltip
  // left to hide.
  Ref<Object> shown = std::move(s.hoverTooltip);
  s.hoverTooltip.reset();
  Camera::Notify(shown.get(), "OnTooltip", false);
}

void CheckTouchTooltip(InputState::Finger& f) {
  Camera::Touch& t = f.touch;
  // Only a resting finger qualifies: one that strayed past the click threshold or began a drag
  // gets no tooltip.
  if (!f.down || t.tooltipShown || t.dragStarted || !t.clickable || !t.pressed.get()) return;
  if (Time::realtimeSinceStartup() - t.pressTime < Camera::tooltipDelay) return;
  t.tooltipShown = true;
  Camera::Notify(t.pressed.get(), "OnTooltip", true);
}

void CheckHoverTooltip() {
  InputState& s = S();
  if (Camera::isPressed() || !s.hoverTooltipAt || Time::realtimeSinceStartup() < *s.hoverTooltipAt) return;
  // Disarmed first, so one rest of the pointer shows the tooltip once; only Hover arms it again.
  s.hoverTooltipAt.reset();
  Object* over = s.hovered.get();
  if (!over) return;
  s.hoverTooltip = Ref<Object>(over);
  Camera::Notify(over, "OnTooltip", true);
}
}  // namespace

void Camera::Update() {
  // The timers belong to state shared by all cameras, so a single camera runs them.
  if (main() != this) return;
  for (auto& [id, f] : S().fingers) CheckTouchTooltip(f);
  CheckHoverTooltip();
}
void Camera::OnDisable() {
  std::erase(S().cameras, this);
  // A disabled camera may be destroyed next, so the static pointer must not keep it.
  if (currentCamera == this) currentCamera = nullptr;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  float halfH = Screen::height() * 0.5f, halfW = Screen::width() * 0.5f;
  Vec3 c = transform().position();
  // orthographicSize is half the visible height in world units, and x is divided by halfH too, so
  // pixels stay square. On a 2000 by 1000 screen with size 5 and the camera at the origin, pixel
  // (1500, 500) gives x = 500 / 500 * 5 = 5 and y = 0. Camera rotation plays no part.
  return {c.x + (s.x - halfW) / halfH * orthographicSize, c.y + (s.y - halfH) / halfH * orthographicSize, c.z + s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
  float halfH = Screen::height() * 0.5f, halfW = Screen::width() * 0.5f;
  Vec3 c = transform().position();
  // The exact reverse of ScreenToWorldPoint: in the same setup world x 5 gives 5 / 5 * 500 + 1000
  // = 1500.
  return {(w.x - c.x) / orthographicSize * halfH + halfW, (w.y - c.y) / orthographicSize * halfH + halfH, w.z - c.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) {
  return {s.x / Screen::width(), s.y / Screen::height(), s.z};
}
Vec3 Camera::ViewportToScreenPoint(Vec3 v) {
  return {v.x * Screen::width(), v.y * Screen::height(), v.z};
}
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const { return ScreenToWorldPoint(ViewportToScreenPoint(v)); }
Vec3 Camera::WorldToViewportPoint(Vec3 w) const { return ScreenToViewportPoint(WorldToScreenPoint(w)); }

Vec3 Camera::ScreenToLocal(Vec2 screen, const Transform& parent) const {
  Vec3 local = parent.InverseTransformPoint(ScreenToWorldPoint({screen.x, screen.y, 0}));
  // z is flattened to 0, so the result lies in the parent's own plane whatever the camera's depth.
  return {local.x, local.y, 0};
}

std::vector<Camera::Hit> Camera::RaycastAll(Vec2 screen) const {
  struct Entry {
    Hit hit;
    int order;
  };
  std::vector<Entry> hits;
  Vec3 world = ScreenToWorldPoint({screen.x, screen.y, 0});
  int order = 0;
  ForEachRoot([&](Object& root) {
    root.Walk([&](Object& o) {
      if (!o.activeInHierarchy()) return false;
      // Counted before the filters below, so it reflects the place in the walk and is unique to
      // each object.
      ++order;
      // The mask holds one bit per layer, and & 31 keeps the shift within an int's 32 bits. Layer
      // 5 tests the value 32.
      if (!(eventReceiverMask & (1 << (o.layer() & 31)))) return true;
      auto* box = o.GetComponent<BoxCollider>();
      // A box decides alone: if it is disabled or missed, a mesh collider on the same object is
      // not tried.
      if (box && (!box->enabled() || !box->ContainsWorldPoint(world))) return true;
      if (!box) {
        auto* mesh = o.GetComponent<MeshCollider>();
        if (!mesh || !mesh->enabled() || !mesh->ContainsWorldPoint(world)) return true;
      }
      if (auto* w = o.GetComponent<Widget>()) {
        // Practically invisible objects take no input; those without a widget are judged by
        // ParentAlpha instead.
        if (!w->enabled() || w->finalAlpha() < 0.001f) return true;
      } else if (ParentAlpha(o) < 0.001f) {
        return true;
      }
      if (!HittableThroughPanels(o, world)) return true;
      Vec3 p = o.transform().position();
      // The point takes the object's z, which the sort below uses to break ties in depth.
      hits.push_back({{&o, RaycastDepthOf(o), {world.x, world.y, p.z}}, order});
      return true;
    });
  });
  // Front to back: higher depth first, then smaller z, then the object walked later. At equal
  // depth, z -1 comes before z 0; at equal z as well, order 12 comes before order 7.
  std::stable_sort(hits.begin(), hits.end(), [](const Entry& a, const Entry& b) {
    if (a.hit.depth != b.hit.depth) return a.hit.depth > b.hit.depth;
    if (a.hit.point.z != b.hit.point.z) return a.hit.point.z < b.hit.point.z;
    return a.order > b.order;
  });
  std::vector<Hit> out;
  out.reserve(hits.size());
  for (auto& e : hits) out.push_back(e.hit);
  return out;
}

std::optional<Camera::Hit> Camera::Raycast(Vec2 screen) const {
  auto all = RaycastAll(screen);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::vector<Camera*> Camera::list() {
  std::vector<Camera*> out;
  for (Camera* c : S().cameras)
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Highest depth first; the stable sort keeps cameras of equal depth in the order they were
  // enabled.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
  return out;
}

Camera* Camera::main() {
  auto l = list();
  return l.empty() ? nullptr : l.front();
}

Camera* Camera::FindCameraForLayer(int layer) {
  for (Camera* c : list())
    if (c->eventReceiverMask & (1 << (layer & 31))) return c;
  // If no mask includes the layer, the main camera stands in, so the result is null only when no
  // camera is active.
  return main();
}

std::optional<Camera::Hit> Camera::RaycastScreen(Vec2 screen) {
  // The first camera with a hit ends the search, even if a later camera has a widget of greater
  // depth there. On a miss currentCamera keeps its former value.
  for (Camera* c : list()) {
    if (auto h = c->Raycast(screen)) {
      currentCamera = c;
      return h;
    }
  }
  return std::nullopt;
}

void Camera::Notify(Object* object, const std::string& message, const std::any& arg) {
  // Callers may pass null or an object on its way out; the message is then dropped.
  if (!object || object->destroying() || !object->activeInHierarchy()) return;
  static bool declared = false;
  if (!declared) {
    DeclareToolkitMessages();
    declared = true;
  }
  DeclareMessage(message);
  object->SendMessage(message, arg);
}

Object* Camera::hoveredObject() { return S().hovered.get(); }
Object* Camera::selectedObject() { return S().selected.get(); }

void Camera::SetSelectedObject(Object* object) {
  Object* old = S().selected.get();
  if (old == object) return;
  // Stored before anyone is told, so a handler that asks for selectedObject already sees the new
  // one. The old object hears first.
  S().selected = Ref<Object>(object);
  if (old) {
    Notify(old, "OnSelect", false);
    Guard("onSelect", Ref<Object>(old), [&] { onSelect(old, false); });
  }
  if (object) {
    Notify(object, "OnSelect", true);
    Guard("onSelect", Ref<Object>(object), [&] { onSelect(object, true); });
  }
}

namespace {
int UiFingersDown() {
  int n = 0;
  // Lifted fingers keep their records, so the size of the map would count too many.
  for (auto& [id, f] : S().fingers) n += f.down ? 1 : 0;
  return n;
}
}  // namespace

bool Camera::isPressed() { return UiFingersDown() > 0; }
int Camera::touchCount() { return UiFingersDown() + MapFingers::down; }
bool Camera::IsPressed(const Object* object) {
  // A finger that pressed empty space has a null pressed object and would otherwise match a null
  // argument.
  if (!object) return false;
  for (auto& [id, f] : S().fingers)
    if (f.down && f.touch.pressed.get() == object) return true;
  return false;
}
std::optional<Vec2> Camera::averageTouchPosition() {
  Vec2 sum{};
  int n = 0;
  for (auto& [id, f] : S().fingers)
    if (f.down) sum += f.touch.pos, ++n;
  // Avoids dividing by zero when no finger is down. Fingers at (100, 200) and (300, 400) average
  // to (200, 300).
  if (n == 0) return std::nullopt;
  return sum / static_cast<float>(n);
}

bool Camera::IsTouchDown(int id) {
  // Looks up with find because operator[] would create a record for an unknown finger.
  auto it = S().fingers.find(id);
  return it != S().fingers.end() && it->second.down;
}

namespace {
bool InputBlocked() { return Camera::ignoreAllEvents || !InputGate::ui; }
}  // namespace

bool Camera::inputBlocked() { return InputBlocked(); }

namespace {

Object* HitAt(Vec2 screen) {
  auto hit = Camera::RaycastScreen(screen);
  // After a miss with no camera recorded yet, handlers still get the main one, if there is any.
  if (!Camera::currentCamera) Camera::currentCamera = Camera::main();
  return hit ? hit->object : nullptr;
}

void BeginEvent(Vec2 screen, int id) {
  Camera::lastEventPosition = screen;
  Camera::currentTouchID = id;
  // F creates the record on first use. Hover passes id 0 and so shares that finger's record.
  Camera::currentTouch = &F(id).touch;
}

void EndEvent() {
  Camera::currentTouch = nullptr;
  Camera::currentTouchID = -100;
}
}  // namespace

void Camera::Hover(Vec2 screen) {
  if (InputBlocked()) return;
  BeginEvent(screen, 0);
  Object* now = HitAt(screen);
  Object* old = S().hovered.get();
  // A moving pointer takes a shown tooltip away; a resting one shows it after tooltipDelay,
  // counted from the last move (and again only after it went over another object).
  bool moved = screen != S().hoverPos || now != old;
  S().hoverPos = screen;
  if (moved) {
    // Read before HideHoverTooltip, which clears the due time.
    bool armed = S().hoverTooltipAt.has_value();
    if (S().hoverTooltip.get() || now != old) HideHoverTooltip();
    // Each move restarts the wait: with tooltipDelay 1, moves at 3.0 and 3.4 put the tooltip at
    // 4.4. Once it has been shown the timer is no longer armed, so moving on the same object does
    // not bring it back.
    if (now && (armed || now != old)) S().hoverTooltipAt = Now() + tooltipDelay;
  }
  if (now != old) {
    if (old) {
      Notify(old, "OnHover", false);
      Guard("onHover", Ref<Object>(old), [&] { onHover(old, false); });
    }
    // Replaced between the two notices, so hoveredObject still gives the old object while that one
    // hears it was left.
    S().hovered = Ref<Object>(now);
    if (now) {
      Notify(now, "OnHover", true);
      Guard("onHover", Ref<Object>(now), [&] { onHover(now, true); });
    }
  }
  EndEvent();
}

void Camera::Press(Vec2 screen, int id) {
  if (InputBlocked()) return;
  // A second press without a lift first ends the earlier one at its last position, so the object
  // pressed before still gets its release.
  if (F(id).down) Release(F(id).touch.pos, id);
  HideHoverTooltip();
  BeginEvent(screen, id);
  Touch& t = F(id).touch;
  // These two are carried over the reset below, because the double-click test in Release compares
  // against the previous click.
  Ref<Object> lastClicked = t.lastClicked;
  float clickTime = t.clickTime;
  t = Touch{};
  t.lastClicked = lastClicked;
  t.clickTime = clickTime;
  t.pos = t.lastPos = screen;
  t.touchBegan = t.pressStarted = true;
  t.clickable = true;
  t.pressTime = Now();
  Object* hit = HitAt(screen);
  t.current = Ref<Object>(hit);
  t.pressed = Ref<Object>(hit);
  // Set before the notices, so isPressed is already true inside the handlers.
  F(id).down = true;
  Notify(t.pressed.get(), "OnPress", true);
  // Read again because the OnPress handler may have destroyed the object.
  if (Object* p = t.pressed.get()) Guard("onPress", Ref<Object>(p), [&] { onPress(p, true); });
  // Pressing empty space passes null and so clears the selection.
  SetSelectedObject(t.pressed.get());
  EndEvent();
}

void Camera::Move(Vec2 screen, int id) {
  if (InputBlocked() || !IsTouchDown(id)) return;
  BeginEvent(screen, id);
  Touch& t = F(id).touch;
  t.touchBegan = false;
  t.lastPos = t.pos;
  t.delta = screen - t.pos;
  t.pos = screen;
  // A sum of vectors, not a path length: 30 right and then 30 back gives 0 and can still be a
  // click.
  t.totalDelta += t.delta;
  Ref<Object> hit(HitAt(screen));
  t.current = hit;
  // Squared lengths spare a square root. A total of 30 right and 30 up gives 1800, above 40 * 40 =
  // 1600, so it counts as a drag.
  float mag2 = t.totalDelta.x * t.totalDelta.x + t.totalDelta.y * t.totalDelta.y;
  // Never set back during the press, so returning to the start does not restore the click.
  if (t.clickable && mag2 > touchClickThreshold * touchClickThreshold) t.clickable = false;
  if (!t.dragStarted && t.pressed.get() && mag2 > touchDragThreshold * touchDragThreshold) {
    HideTooltip(t);
    t.dragStarted = true;
    t.dragged = t.pressed;
    // True only while drag messages are being sent, not for the whole time the finger drags.
    isDragging = true;
    Notify(t.dragged.get(), "OnDragStart");
    if (Object* d = t.dragged.get()) Guard("onDragStart", Ref<Object>(d), [&] { onDragStart(d); });
    isDragging = false;
  }
  if (t.dragStarted) {
    // Read after OnDragStart: a drag item may hand the finger to its clone.
    Ref<Object> dragged = t.dragged;
    // last is the object the drag was over before. It is null at the start, so the first object
    // gets OnDragOver with no OnDragOut before it.
    if (hit.get() != t.last.get()) {
      isDragging = true;
      if (t.last.get()) Notify(t.last.get(), "OnDragOut", dragged.get());
      if (hit.get()) Notify(hit.get(), "OnDragOver", dragged.get());
      isDragging = false;
      t.last = hit;
    }
    // A call that repeats the same position sends no OnDrag.
    if (dragged.get() && (t.delta.x != 0 || t.delta.y != 0)) {
      isDragging = true;
      Notify(dragged.get(), "OnDrag", t.delta);
      isDragging = false;
    }
  }
  EndEvent();
}

void Camera::Release(Vec2 screen, int id) {
  if (!IsTouchDown(id)) return;
  if (InputBlocked()) {
    // The touch still ends, so a later press starts clean; nobody hears of it.
    F(id).down = false;
    F(id).touch = Touch{};
    return;
  }
  ++releaseCount;
  // Catches up with the final position first, so a lift far from the press can start a drag and
  // lose the click even if no Move came between.
  if (!(screen == F(id).touch.pos)) Move(screen, id);
  // Opened again because Move closes its own event.
  BeginEvent(screen, id);
  Touch& t = F(id).touch;
  // Refs, not pointers: a handler may destroy any of these objects at once.
  Ref<Object> hit(HitAt(screen));
  t.current = hit;
  // Local copies, so the steps below still work with the original objects if a handler changes the
  // touch record.
  Ref<Object> pressed = t.pressed;
  Ref<Object> dragged = t.dragged;
  bool dragStarted = t.dragStarted;
  // A click needs the finger to lift over the object it pressed without having strayed past the
  // click threshold.
  bool clickable = t.clickable && pressed.get() && hit.get() == pressed.get();
  if (dragStarted) {
    isDragging = true;
    if (t.last.get()) Notify(t.last.get(), "OnDragOut", dragged.get());
    Notify(dragged.get(), "OnDragEnd");
    isDragging = false;
  }
  HideTooltip(t);
  // Cleared after the drag has ended but before OnPress false, whose handlers therefore no longer
  // count this finger as down.
  F(id).down = false;
  Notify(pressed.get(), "OnPress", false);
  if (Object* p = pressed.get()) Guard("onPress", Ref<Object>(p), [&] { onPress(p, false); });
  if (clickable && pressed.get()) {
    float now = Now();
    // Judged before the memory is overwritten. Clicks on one object at 5.0 and 5.2 make a double
    // click, at 5.0 and 5.3 they do not. A third quick click counts as double again, since each
    // click becomes the new reference.
    bool isDouble = t.lastClicked.get() == pressed.get() && now - t.clickTime < kDoubleClickSeconds;
    t.clickTime = now;
    t.lastClicked = pressed;
    Notify(pressed.get(), "OnClick");
    if (Object* p = pressed.get()) Guard("onClick", Ref<Object>(p), [&] { onClick(p); });
    if (isDouble) Notify(pressed.get(), "OnDoubleClick");
  } else if (dragStarted && hit.get()) {
    // Reached only when the release was not a click, so one release never sends both OnClick and
    // OnDrop.
    Notify(hit.get(), "OnDrop", dragged.get());
  }
  // Only the press and drag fields are cleared; lastClicked and clickTime stay for the next press.
  t.pressed.reset();
  t.dragged.reset();
  t.last.reset();
  t.dragStarted = false;
  EndEvent();
}

}  // namespace engine::ui
