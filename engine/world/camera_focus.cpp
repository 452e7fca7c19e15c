/*
 * Moves the map camera's object by eased glides, immediate jumps and edge steps.
 * FocusCameraOnWorldPos works out the destination once through TargetFor and stores both ends;
 * LateUpdate then moves between them until the duration has passed. Without a touch camera the
 * zoom reads as 1 and positions are not clamped.
 */
#include "engine/world/camera_focus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/time.h"

namespace engine::world {

void CameraFocus::Awake() {
  Transform* p = transform().parent();
  presetParent_ = p;
}

float CameraFocus::CurrentCameraZoom() const {
  TouchCamera* t = touchCamera();
  return t ? t->zoom() : 1;
}

void CameraFocus::SetCurrentCameraZoom(float z) {
  if (TouchCamera* t = touchCamera()) t->SetZoom(z);
}

void CameraFocus::SetPosition(Vec3 p) {
  Vec3 cur = transform().position();
  transform().SetPosition({p.x, p.y, cur.z});
}

void CameraFocus::setMode(MoveMode m) {
  // The mode sets the duration too, so a transitionDuration written before a focus call is
  // replaced.
  mode_ = m;
  if (m == MoveMode::Linear) transitionDuration = 1.0f;
  else if (m == MoveMode::Sin) transitionDuration = 0.5f;
}

Vec3 CameraFocus::RectifyTargetPos(Vec3 p) const {
  TouchCamera* t = touchCamera();
  return t ? t->ClampPosition(p) : p;
}

Vec3 CameraFocus::TargetFor(Vec3 pos, Vec2 offset) const {
  MapCamera* cam = camera();
  Vec3 here = transform().position();
  if (!cam) return RectifyTargetPos(pos);
  // At twice the default zoom, an offset of 50 counts as 100 screen pixels.
  float scale = CurrentCameraZoom() / TouchCamera::defaultZoom();
  Vec2 screen{cam->pixelWidth() * 0.5f + offset.x * scale, cam->pixelHeight() * 0.5f + offset.y * scale};
  // Moving the camera by pos - hit puts pos where hit is now. With the camera at x 10, hit at 12
  // and pos at 20, the camera goes to 18, unless the clamp stops it short.
  Vec3 hit = cam->ScreenToGround(screen);
  return RectifyTargetPos(here + (pos - hit));
}

void CameraFocus::FocusCameraOnWorldPos(MoveMode m, Vec3 pos, Vec2 offset, float cameraZoom,
                                        std::function<void()> transitionEndCallback) {
  setMode(m);
  callback_ = std::move(transitionEndCallback);
  end_ = TargetFor(pos, offset);
  if (transitionDuration < 1e-6f) {
    // No glide time: jump to where the glide would end.
    SetPosition(end_);
    if (cameraZoom != -1) SetCurrentCameraZoom(cameraZoom);
    started_ = false;
    // The member is emptied before the call, so a callback that starts another glide does not have
    // its own callback wiped.
    auto cb = std::move(callback_);
    callback_ = nullptr;
    if (cb) cb();
    return;
  }
  startTime_ = Time::time();
  started_ = true;
  // Start values come from the camera as it is now, so a glide replacing another goes on from
  // there without a jump.
  start_ = transform().position();
  zoomStart_ = CurrentCameraZoom();
  zoomEnd_ = cameraZoom;
}

void CameraFocus::FocusCameraOnTransform(MoveMode m, const Transform* target, bool isImmediatly, Vec2 offset) {
  setMode(m);
  if (!target) return;
  if (!isImmediatly) {
    FocusCameraOnWorldPos(m, target->position(), offset, -1, nullptr);
    return;
  }
  // The place the glide would reach, at once.
  started_ = false;
  // With started_ false, LateUpdate leaves the camera where the jump puts it.
  callback_ = nullptr;
  SetPosition(TargetFor(target->position(), offset));
}

void CameraFocus::MoveCameraContainsTransform(MoveMode m, const Transform* target, float size, bool isImmediatly,
                                              Vec2 offset) {
  setMode(m);
  MapCamera* cam = camera();
  if (!target || !cam) return;
  Vec3 c3 = transform().position();
  Vec2 c = c3.xy();
  Vec3 corner = cam->ScreenToWorldPoint({static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()), 0});
  Vec2 viewHalf{corner.x - c.x, corner.y - c.y};
  // The target marks the middle of the square's bottom edge, so the square's centre is half a size
  // higher.
  Vec2 q{target->position().x, target->position().y + size / 2};
  float half = size / 2;
  // Where the line from the view centre through the target centre leaves the target box.
  Vec2 d = q - c;
  // The exit point is on the far side of the box. With the view centre at (0, 0), box centre (10,
  // 5) and size 4, s is min(0.2, 0.4) and p is (12, 6). If the view's half size is (8, 5), the
  // nearest visible point is (8, 5) and the camera moves by (4, 1).
  float s = 1e30f;
  // An axis with no distance cannot decide the exit side and would divide by zero.
  if (d.x != 0) s = std::min(s, half / std::abs(d.x));
  if (d.y != 0) s = std::min(s, half / std::abs(d.y));
  Vec2 p = (d.x == 0 && d.y == 0) ? q : q + d * s;
  Vec2 nearest{std::clamp(p.x, c.x - viewHalf.x, c.x + viewHalf.x), std::clamp(p.y, c.y - viewHalf.y, c.y + viewHalf.y)};
  if (nearest == p) return;
  Vec2 delta = p - nearest;
  Vec3 dest = c3 + Vec3(delta.x, delta.y, 0);
  if (isImmediatly) SetPosition(dest);
  else FocusCameraOnWorldPos(m, dest, offset, -1, nullptr);
}

void CameraFocus::StopFocus() {
  startTime_ = Time::time();
  started_ = false;
}

float CameraFocus::Progress(float now) const {
  float e = now - startTime_;
  // Sin goes from 0 to 1, slow at both ends: over 0.5 s it gives about 0.15 at 0.125 s and 0.5 at
  // 0.25 s.
  float t = 1;
  if (mode_ == MoveMode::Linear) t = e / transitionDuration;
  else if (mode_ == MoveMode::Sin)
    t = 0.5f + 0.5f * std::sin(std::numbers::pi_v<float> * e / transitionDuration - std::numbers::pi_v<float> / 2);
  return std::clamp(t, 0.f, 1.f);
}

void CameraFocus::LateUpdate() {
  float now = Time::time();
  TouchCamera* touch = touchCamera();
  // Backdating the start by a whole duration makes the glide count as complete, so it goes to its
  // end instead of fighting the finger.
  if (touch && (touch->isDragging() || touch->isPinching())) startTime_ = now - transitionDuration;
  if (!started_) return;
  if (now < startTime_ + transitionDuration) {
    float t = Progress(now);
    SetPosition(Vec3::Lerp(start_, end_, t));
    if (zoomEnd_ != -1) SetCurrentCameraZoom(zoomStart_ + t * (zoomEnd_ - zoomStart_));
    return;
  }
  SetPosition(end_);
  if (zoomEnd_ != -1) SetCurrentCameraZoom(zoomEnd_);
  // Cleared before the callback runs; clearing it afterwards would cancel a glide started from
  // there.
  started_ = false;
  auto cb = std::move(callback_);
  callback_ = nullptr;
  if (cb) cb();
}

bool CameraFocus::isCameraTooFar(Vec3& worldPos) const {
  worldPos = {};
  MapCamera* cam = camera();
  TouchCamera* touch = touchCamera();
  if (!cam || !touch || touch->touchCount() == 0) return false;
  float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
  Vec2 avg = touch->AverageTouchPosition();
  Vec2 d = avg - Vec2{w * 0.5f, h * 0.5f};
  // On a 1000 by 500 screen the average touch must be at least 400 pixels from the centre across,
  // or 200 up or down.
  if (std::abs(d.x) < 0.4f * w && std::abs(d.y) < 0.4f * h) return false;
  worldPos = cam->ScreenToWorldPoint({avg.x, avg.y, 0});
  return true;
}

bool CameraFocus::CheckMoveCameraAtEdge(float speed) {
  Vec3 t;
  // A true result also means that camera() is not null, which the lines below rely on.
  if (!isCameraTooFar(t)) return false;
  MapCamera* cam = camera();
  Vec3 c = cam->ScreenToWorldPoint({cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f, 0});
  Vec2 dir = (t - c).xy();
  float len = dir.Length();
  // Scaled to length 1, so the step is speed world units however far out the touch is.
  if (len > 0) dir = dir / len;
  SetPosition(c + Vec3(dir.x, dir.y, 0) * speed);
  return true;
}

void CameraFocus::Attach(Transform* to) {
  if (!to) return;
  float z = transform().localPosition().z;
  transform().SetParent(to, false);
  transform().SetLocalPosition({0, 0, z});
}

void CameraFocus::Deattach() { transform().SetParent(presetParent_, true); }

}  // namespace engine::world
