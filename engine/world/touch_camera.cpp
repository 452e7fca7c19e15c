/*
 * Turns finger events into camera movement and zoom. FingerDown, FingerMove and FingerUp keep the
 * finger map and switch between pressing, dragging and pinching; drag steps move the camera at
 * once and add up in frameDrag_, which Update() turns into a velocity that becomes the glide when
 * the last finger lifts. Zoom changes pass through ApplyZoom(), which sets the camera's size and
 * then clamps its position, since the allowed range depends on that size.
 */
#include "engine/world/touch_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input_gate.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"

namespace engine::world {
namespace {

// The first call registers a reset hook, once per process, that puts the zoom back to 1 and resets
// the input gate, so a changed default does not outlive a reset.
float& DefaultZoom() {
  static float z = 1;
  static bool hooked = [] {
    AddResetHook([] {
      z = 1;
      InputGate::Reset();
    });
    return true;
  }();
  (void)hooked;
  return z;
}

}  // namespace

float TouchCamera::defaultZoom() { return DefaultZoom(); }
void TouchCamera::SetDefaultZoom(float z) { DefaultZoom() = z; }

MapCamera* TouchCamera::camera() const { return GetComponent<MapCamera>(); }

WorldEvent& TouchCamera::cameraMoved() {
  static WorldEvent none;  // without a camera nothing ever moves
  MapCamera* c = camera();
  return c ? c->onMoved : none;
}

// Asks before it tells: onMapMoved hears nothing when mayMove refuses. With no mayMove set, moving
// is allowed.
bool TouchCamera::MayMove(Vec2 at) const {
  if (mayMove && !mayMove()) return false;
  if (onMapMoved) onMapMoved(at);
  return true;
}

Vec3 TouchCamera::GroundPoint(Vec2 screen) const {
  MapCamera* c = camera();
  return c ? c->ScreenToGround(screen) : Vec3{};
}

void TouchCamera::Awake() {
  MapCamera* c = camera();
  if (baseOrthographicSize <= 0 && c) baseOrthographicSize = c->orthographicSize;
  zoom_ = std::clamp(defaultZoom(), minZoom, maxZoom);
  ApplyZoom();
}

void TouchCamera::SetZoom(float z) {
  zoom_ = std::clamp(z, minZoom, maxZoom);
  ApplyZoom();
}

void TouchCamera::ApplyZoom() {
  MapCamera* c = camera();
  if (!c) return;
  // A camera added after this component gives its size on the first zoom.
  if (baseOrthographicSize <= 0) baseOrthographicSize = c->orthographicSize;
  c->orthographicSize = baseOrthographicSize / zoom_;
  Clamp();
}

void TouchCamera::SetMultiTouch(bool on) {
  multiTouch_ = on;
  if (!on) pinching_ = false;
}

void TouchCamera::SetBoundary(Vec2 lowerLeft, Vec2 upperRight) {
  boundaryMin_ = lowerLeft;
  boundaryMax_ = upperRight;
  hasBoundary_ = true;
  Clamp();
}

// Shrinks the boundary by half the view on each side. For x from -10 to 10, size 3 and aspect 2,
// half the width is 6 and the camera may go from -4 to 4. At size 6 the limits would cross (2 and
// -2), so both become the middle, 0; this also keeps std::clamp's low bound from exceeding its
// high one.
TouchCamera::Range TouchCamera::positionRange() const {
  MapCamera* c = camera();
  float hh = c ? c->orthographicSize : 0, hw = c ? hh * c->aspect() : 0;
  Range r{boundaryMin_.x + hw, boundaryMax_.x - hw, boundaryMin_.y + hh, boundaryMax_.y - hh};
  if (r.minX > r.maxX) r.minX = r.maxX = (boundaryMin_.x + boundaryMax_.x) * 0.5f;
  if (r.minY > r.maxY) r.minY = r.maxY = (boundaryMin_.y + boundaryMax_.y) * 0.5f;
  return r;
}

Vec3 TouchCamera::ClampPosition(Vec3 p) const {
  if (!hasBoundary_) return p;
  Range r = positionRange();
  return {std::clamp(p.x, r.minX, r.maxX), std::clamp(p.y, r.minY, r.maxY), p.z};
}

void TouchCamera::Clamp() {
  Vec3 p = transform().position();
  Vec3 c = ClampPosition(p);
  if (!(c == p)) transform().SetPosition(c);
}

void TouchCamera::MoveBy(Vec2 d) {
  Vec3 before = transform().position();
  transform().SetPosition(ClampPosition(before + Vec3(d.x, d.y, 0)));
}

float TouchCamera::FingerSpread() const {
  if (fingers_.size() < 2) return 0;
  auto a = fingers_.begin()->second.pos, b = std::next(fingers_.begin())->second.pos;
  return (a - b).Length();
}

Vec2 TouchCamera::AverageTouchPosition() const {
  if (fingers_.empty()) return {};
  Vec2 sum{};
  for (auto& [id, f] : fingers_) sum += f.pos;
  return sum / static_cast<float>(fingers_.size());
}

// Takes this camera's share out of the common count, so fingers still down do not stay counted
// after it is gone.
TouchCamera::~TouchCamera() { MapFingers::down -= counted_; }

// Adds only the change since the last call, because MapFingers::down is a sum that other cameras
// may add to. Call it after each change to fingers_; ids from kMirroredFrom up are left out.
void TouchCamera::CountFingers() {
  const int now = static_cast<int>(std::count_if(fingers_.begin(), fingers_.end(),
                                                 [](const auto& f) { return f.first < MapFingers::kMirroredFrom; }));
  MapFingers::down += now - counted_;
  counted_ = now;
}

void TouchCamera::FingerDown(int id, Vec2 screen) {
  if (!InputGate::touchCamera || !isActiveAndEnabled()) return;
  // Cleared only by the first finger of a new touch, so the mark outlasts the pinch and can still
  // be read when the last finger lifts.
  if (fingers_.empty()) pinchedThisTouch_ = false;
  fingers_[id] = {screen, screen};
  CountFingers();
  momentum_ = {};
  if (onFingerDown) onFingerDown(screen);
  // Only the arrival of the second finger starts a pinch; a third one does not reset the starting
  // spread and zoom.
  if (fingers_.size() == 2 && multiTouch_ && canScale_ && MayMove(AverageTouchPosition())) {
    pinching_ = true;
    pinchedThisTouch_ = true;
    dragging_ = false;
    pinchStartSpread_ = FingerSpread();
    pinchStartZoom_ = zoom_;
  }
}

void TouchCamera::FingerMove(int id, Vec2 screen) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  Vec2 previous = it->second.pos;
  // Stored before the gate is checked, so movement while input is closed does not turn into one
  // big jump when it opens again.
  it->second.pos = screen;
  if (!InputGate::touchCamera || !isActiveAndEnabled()) return;
  if (pinching_) {
    if (onMapMoved) onMapMoved(AverageTouchPosition());
    // Scales from the pinch's start, not from the last step, so errors do not add up: fingers
    // going from 200 to 300 pixels apart turn zoom 1 into 1.5.
    if (pinchStartSpread_ > 0) SetZoom(pinchStartZoom_ * FingerSpread() / pinchStartSpread_);
    return;
  }
  if (fingers_.size() != 1 || dragLock) return;
  if (!dragging_ && (screen - it->second.start).Length() < dragThreshold) return;
  MapCamera* c = camera();
  if (!c || !MayMove(screen)) return;
  dragging_ = true;
  // The ground point under the finger stays under it.
  Vec2 d = (previous - screen) * c->worldUnitsPerPixel();
  MoveBy(d);
  // Several moves can arrive within one frame, so they are summed until Update() divides by the
  // frame time.
  frameDrag_ += d;
}

void TouchCamera::FingerUp(int id, Vec2 screen) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  // Applies the lift point as a last move while the finger is still in the map; after the erase it
  // would be ignored.
  FingerMove(id, screen);
  fingers_.erase(id);
  CountFingers();
  if (onFingerUp) onFingerUp(screen);
  if (pinching_) {
    pinching_ = fingers_.size() >= 2;
    // The finger left on the glass starts a fresh drag instead of jumping.
    for (auto& [fid, f] : fingers_) f.start = f.pos;
    return;
  }
  if (fingers_.empty()) {
    // The velocity comes from the last Update(), so a drag that starts and ends between two
    // updates leaves no glide.
    if (dragging_ && !dragLock) momentum_ = dragVelocity_;
    dragging_ = false;
    dragVelocity_ = {};
  }
}

void TouchCamera::FingerCancel(int id) {
  if (!fingers_.erase(id)) return;
  CountFingers();
  pinching_ = pinching_ && fingers_.size() >= 2;
  if (fingers_.empty()) {
    dragging_ = false;
    dragVelocity_ = {};
    momentum_ = {};
  }
  if (onFingerUp) onFingerUp({-100000, -100000});
}

void TouchCamera::ZoomAbout(Vec2 screen, float factor) {
  // Written as !(factor > 0) so that NaN is refused along with zero and negative factors.
  if (!InputGate::touchCamera || !isActiveAndEnabled() || !canScale_ || !(factor > 0)) return;
  if (mayMove && !mayMove()) return;
  MapCamera* c = camera();
  if (!c) return;
  const Vec3 before = c->ScreenToGround(screen);
  SetZoom(zoom_ * factor);
  const Vec3 after = c->ScreenToGround(screen);
  // Zooming shifts the ground under the pointer, so the camera moves back by that difference. Near
  // the boundary the clamp wins and the point may slide.
  MoveBy({before.x - after.x, before.y - after.y});
  momentum_ = {};
}

void TouchCamera::Update() {
  float dt = Time::deltaTime();
  // Avoids dividing by zero below; drag gathered while time stands still is kept for the next
  // frame that advances.
  if (dt <= 0) return;
  if (dragging_) {
    dragVelocity_ = frameDrag_ / dt;
    frameDrag_ = {};
    return;
  }
  frameDrag_ = {};
  if (momentum_.Length() < 0.01f) {
    momentum_ = {};
    return;
  }
  MoveBy(momentum_ * dt);
  // With damping 6 and a frame of 1/60 s, each frame keeps 0.9 of the speed. The floor at 0 stops
  // the glide on a frame longer than 1/6 s instead of reversing it.
  momentum_ = momentum_ * std::max(0.f, 1.f - momentumDamping * dt);
}

// Runs each frame, so a position set by other code is brought back inside the boundary too.
void TouchCamera::LateUpdate() { Clamp(); }

}  // namespace engine::world
